# The Debian package (CPack's DEB generator), made by `cmake --workflow --preset package`:
# Depends from dpkg-shlibdeps, stripped programs, gzipped manual pages, and the copyright file
# and changelog in the places Debian expects, which only the package installs.
set(debian_dir ${PROJECT_BINARY_DIR}/debian)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

# The changelog's newest entry must name the version being packaged.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^small-graph-suite \\(${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}\\) ")
  message(FATAL_ERROR "packaging/changelog.in: the first entry is not version "
    "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}: ${changelog_head}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${debian_dir}/changelog.Debian @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${debian_dir}/copyright @ONLY)
add_custom_command(OUTPUT ${debian_dir}/changelog.Debian.gz
  COMMAND ${GZIP} -9nfk ${debian_dir}/changelog.Debian
  DEPENDS ${debian_dir}/changelog.Debian
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${debian_dir}/changelog.Debian.gz)
install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME small-graph-suite
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME small-graph-suite)
set(CPACK_PACKAGE_VENDOR "small-graph-suite developers")
# The maintainer must be someone real: without SUITE_PACKAGE_CONTACT no package is made.
set(CPACK_PACKAGE_CONTACT "${SUITE_PACKAGE_CONTACT}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_contact_check.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact exhaustive computations on small graphs")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shard tool is Python 3 (its standard library alone); dpkg-shlibdeps adds the programs'.
# The module small_graph_suite is compiled for the one Python version it was built with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "nauty, parallel")
if(SUITE_PYTHON)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)$" python_version "${SUITE_PYTHON_VERSION}")
  math(EXPR python_next "${CMAKE_MATCH_2} + 1")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "python3 (>= ${SUITE_PYTHON_VERSION}~), python3 (<< ${CMAKE_MATCH_1}.${python_next})")
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", python3-networkx")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "slurm-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
