# Debian's build flags for the programs of the package (SUITE_DEBIAN_BUILD_FLAGS, on in the
# debian preset): what dpkg-buildflags gives with every hardening feature, so that the programs
# are fortified (_FORTIFY_SOURCE), bound at load (-z now), read-only after relocation (relro)
# and built with the stack protector. They come before the build type's flags, whose -O3 wins
# over Debian's -O2; without the option the build stays portable and takes no flag of the
# machine's.
option(SUITE_DEBIAN_BUILD_FLAGS
  "Build with the flags of dpkg-buildflags, every hardening feature on (the package build)" OFF)
if(SUITE_DEBIAN_BUILD_FLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run from the source folder, whose path -ffile-prefix-map then drops from the programs.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE debian_${kind}
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
  # The Python module too.
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${debian_LDFLAGS}")
  message(STATUS "Debian build flags: ${debian_CPPFLAGS} ${debian_CXXFLAGS} ${debian_LDFLAGS}")
endif()
