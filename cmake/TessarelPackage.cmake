# The Debian package: `make deb` (cpack -G DEB in the build tree) writes
# tessarel_VERSION_ARCH.deb with everything `make install` installs, under /usr. Its run-time
# dependencies come from dpkg-shlibdeps, so they follow the libraries the build really links.
if(NOT TARGET tessarel_entry)
  return()
endif()

# The change log's newest entry names the version being packaged.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/deb/changelog _tessarel_changelog_top LIMIT_COUNT 1)
if(NOT _tessarel_changelog_top MATCHES "^tessarel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/deb/changelog starts with \"${_tessarel_changelog_top}\": its newest "
                      "entry must be for version ${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tessarel)
set(CPACK_PACKAGE_CONTACT "Tessarel developers <developers@tessarel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "incident-report component for retail video surveillance")
# Behind the summary line: CPack indents each line and writes an empty one as " .".
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "A host application (a video-management client) calls the library when an"
       "operator wants a printable report of one incident: a camera frame tied to a"
       "point-of-sale receipt. The library fills the host's HTML template with the"
       "incident's data and shows it in a modal report window that prints it,"
       "previews it, saves it and mails it."
       ""
       "The package holds the library with its header, pkg-config file and CMake"
       "package, its mail-transport plug-in, and the tessarel tool, which composes,"
       "shows, saves as PDF and mails a report from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shlibs file, for packages that link the library, and the ldconfig trigger, as
# dh_makeshlibs writes them (CPack's own would call ldconfig from maintainer scripts).
set(_tessarel_control ${PROJECT_BINARY_DIR}/deb)
file(WRITE ${_tessarel_control}/shlibs
     "libtessarel ${PROJECT_VERSION_MAJOR} tessarel (>= ${PROJECT_VERSION})\n")
file(WRITE ${_tessarel_control}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_tessarel_control}/shlibs ${_tessarel_control}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Python example host runs on the system's python3; nothing else needs it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
