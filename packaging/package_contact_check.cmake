# Read by cpack before it makes the package: the package's maintainer must be set, since Debian
# requires a name and an address that reaches someone, and there is no default to stand in.
if(NOT CPACK_PACKAGE_CONTACT)
  message(FATAL_ERROR "The Debian package needs its maintainer: configure with "
    "-DSUITE_PACKAGE_CONTACT=\"Name <address>\", or for the package workflow set the "
    "environment variable SUITE_PACKAGE_CONTACT")
endif()
