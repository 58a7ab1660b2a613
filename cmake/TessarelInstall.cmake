# Install rules: `cmake --install <build> [--prefix P]` (DESTDIR honoured), or `make install`.
#
#   <bindir>/tessarel                     the command-line tool
#   <libdir>/libtessarel.so*              the library a host links (SONAME libtessarel.so.N)
#   <libdir>/libtessarel-mapi.so          the mail-transport plug-in
#   <libdir>/tessarel/libtessarel-tool-*.so  the tool's show/pdf and mail commands, loaded on
#                                         demand: private modules, so not in the loader's folder
#   <includedir>/tessarel/tessarel.h      the host header
#   <libdir>/pkgconfig/tessarel.pc        pkg-config
#   <libdir>/cmake/Tessarel/              find_package(Tessarel) -> Tessarel::tessarel
#   <datadir>/tessarel/samples/           the sample incident (template, frame, logo, JSON)
#   <datadir>/tessarel/examples/          the example hosts, to copy and build or run
#   <datadir>/doc/tessarel/               the README, docs/integration.md, the copyright and
#                                         the change log
#   <mandir>/man1/tessarel.1.gz           the tool's manual page
#
# Everything is relocatable: the tool finds the library through $ORIGIN, the .pc file through
# ${pcfiledir} and the CMake package through its own folder, so a DESTDIR stage or a moved
# prefix works when found through PKG_CONFIG_PATH or CMAKE_PREFIX_PATH. The static internal
# libraries are linked into these and installed nowhere.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(NOT TARGET tessarel_entry)
  # Without the Qt layers there is no library to install, only the tool.
  install(TARGETS tessarel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  return()
endif()

set(TESSAREL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tessarel)

# A path from one installed folder to another, both given relative to the prefix (an absolute
# folder stays absolute, since nothing relative can reach it).
function(tessarel_relative_path out from to)
  if(IS_ABSOLUTE "${to}")
    set(${out} "${to}" PARENT_SCOPE)
    return()
  endif()
  file(RELATIVE_PATH rel "/prefix/${from}" "/prefix/${to}")
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rel ".")
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# The library. Hosts see it as Tessarel::tessarel.
set_target_properties(tessarel_entry PROPERTIES EXPORT_NAME tessarel)
install(TARGETS tessarel_entry EXPORT TessarelTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/tessarel/tessarel.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tessarel)

# The plug-in goes beside the library under its unversioned name: the library opens
# "libtessarel-mapi.so" in the folder of its own resolved file (dladdr + realpath), which is
# <libdir> whichever of its names (libtessarel.so, .so.N, .so.N.M.P) the host loaded.
if(TARGET tessarel_plugin)
  install(TARGETS tessarel_plugin LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
endif()

# The tool links libtessarel.so.N; it looks for it in <libdir> relative to itself, and for its
# modules in <libdir>/tessarel, their own folder: they are dlopen'ed plug-ins with no SONAME,
# which the loader's folders are not for (Debian's policy).
set(TESSAREL_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/tessarel)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(_tessarel_tool_rpath "${CMAKE_INSTALL_LIBDIR}:${TESSAREL_INSTALL_MODULEDIR}")
else()
  tessarel_relative_path(_tessarel_bin_to_lib "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_LIBDIR}")
  set(_tessarel_tool_rpath "$ORIGIN/${_tessarel_bin_to_lib}:$ORIGIN/${_tessarel_bin_to_lib}/tessarel")
endif()
set_target_properties(tessarel PROPERTIES INSTALL_RPATH "${_tessarel_tool_rpath}")
install(TARGETS tessarel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The tool's modules: found by name through the tool's run path; the window module links the
# library one folder up through its own.
foreach(_tessarel_module tessarel-tool-window tessarel-tool-mail)
  if(TARGET ${_tessarel_module})
    set_target_properties(${_tessarel_module} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
    install(TARGETS ${_tessarel_module} LIBRARY DESTINATION ${TESSAREL_INSTALL_MODULEDIR})
  endif()
endforeach()

# The sample incident and the example hosts, so that the examples' READMEs work from an
# installed tree. File by file: whatever a build left in the examples' folders stays out.
install(FILES samples/incident.json samples/template.htm samples/frame.jpg samples/logo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessarel/samples)
install(FILES examples/host-c/README.md examples/host-c/Makefile examples/host-c/CMakeLists.txt
              examples/host-c/incident_host.c
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessarel/examples/host-c)
install(FILES examples/host-python/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessarel/examples/host-python)
install(PROGRAMS examples/host-python/tessarel_host.py
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessarel/examples/host-python)

# The documentation, where Debian and most distributions keep it: the folder is named after the
# package, not after the project (GNUInstallDirs' DOCDIR would say "Tessarel"). The manual page
# and the change log are compressed as Debian wants them (gzip -9n: best, and no time stamp,
# so two builds give the same bytes).
set(TESSAREL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tessarel)
configure_file(docs/tessarel.1 ${PROJECT_BINARY_DIR}/install/tessarel.1 @ONLY)
find_program(TESSAREL_GZIP gzip REQUIRED)
foreach(_tessarel_gz tessarel.1 changelog)
  if(_tessarel_gz STREQUAL "changelog")
    set(_tessarel_gz_in ${PROJECT_SOURCE_DIR}/cmake/deb/changelog)
  else()
    set(_tessarel_gz_in ${PROJECT_BINARY_DIR}/install/${_tessarel_gz})
  endif()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/install/${_tessarel_gz}.gz
                     COMMAND ${TESSAREL_GZIP} -9nc ${_tessarel_gz_in}
                             > ${PROJECT_BINARY_DIR}/install/${_tessarel_gz}.gz
                     DEPENDS ${_tessarel_gz_in} VERBATIM)
endforeach()
add_custom_target(tessarel_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/install/tessarel.1.gz
                                            ${PROJECT_BINARY_DIR}/install/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/install/tessarel.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md docs/integration.md cmake/deb/copyright
              ${PROJECT_BINARY_DIR}/install/changelog.gz
        DESTINATION ${TESSAREL_INSTALL_DOCDIR})

# pkg-config: every folder relative to the .pc file's own.
tessarel_relative_path(_tessarel_pc_to_prefix "${CMAKE_INSTALL_LIBDIR}/pkgconfig" "")
set(TESSAREL_PC_PREFIX "\${pcfiledir}/${_tessarel_pc_to_prefix}")
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(TESSAREL_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(TESSAREL_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tessarel.pc.in
               ${PROJECT_BINARY_DIR}/install/tessarel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/install/tessarel.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# CMake: the exported target with paths relative to the package folder.
install(EXPORT TessarelTargets NAMESPACE Tessarel:: DESTINATION ${TESSAREL_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TessarelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/install/TessarelConfig.cmake
                              INSTALL_DESTINATION ${TESSAREL_INSTALL_CMAKEDIR})
# One SONAME per major version: a host built against 0.x runs with any later 0.x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/install/TessarelConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/install/TessarelConfig.cmake
              ${PROJECT_BINARY_DIR}/install/TessarelConfigVersion.cmake
        DESTINATION ${TESSAREL_INSTALL_CMAKEDIR})
