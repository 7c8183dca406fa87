# SPDX-License-Identifier: MIT
# Installation: the program, its manual page, and the steam library with its
# public headers and a CMake package, so that other projects can
#   find_package(vaptab) and link vaptab::steam.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS vaptab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/vaptab.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The library's parts are the component "library" too, so that it can be
# installed alone. Its include folder is named once, by the target itself.
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vaptab)
install(TARGETS steam EXPORT vaptabTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/steam/include/steam DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT library)
install(EXPORT vaptabTargets NAMESPACE vaptab:: DESTINATION ${package_dir} COMPONENT library)

# The package finds again what the library links: MPFR (and GMP with it) on
# the software extended path, through the find module it was built with.
get_target_property(steam_links steam INTERFACE_LINK_LIBRARIES)
if("MPFR::MPFR" IN_LIST steam_links)
  set(VAPTAB_PACKAGE_NEEDS_MPFR ON)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/FindMPFR.cmake DESTINATION ${package_dir} COMPONENT library)
else()
  set(VAPTAB_PACKAGE_NEEDS_MPFR OFF)
endif()
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vaptabConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vaptabConfig.cmake
  INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vaptabConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vaptabConfig.cmake ${PROJECT_BINARY_DIR}/vaptabConfigVersion.cmake
  DESTINATION ${package_dir} COMPONENT library)
