# The spin edit as a library for other programs: its headers under include/nerilo, the shared
# library it is built into (libnerilo-controls.so.0) and a CMake package, so that a program
# writes
#   find_package(Nerilo COMPONENTS Controls REQUIRED)
#   target_link_libraries(app PRIVATE Nerilo::Controls)
# The library itself is the Library install component (the runtime package libnerilo-controls0);
# its .so link, the headers, the CMake package and the Designer plugin are the Development one
# (nerilo-dev). Neither is in the program's package: the programs link the static libraries.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(NERILO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Nerilo)

# The platform layer lives in the same library; its component names that library again, so a
# program that asks for both links one copy.
add_library(nerilo_platform_package INTERFACE)
target_link_libraries(nerilo_platform_package INTERFACE nerilo_controls_shared)
set_target_properties(nerilo_controls_shared PROPERTIES EXPORT_NAME Controls)
set_target_properties(nerilo_platform_package PROPERTIES EXPORT_NAME Platform)

# The headers keep the paths they include each other by ("controls/QorSpinEdit.h"). Only the
# control's face is installed: its header and the few the class and its signatures stand on.
# The rest of the layer, the gauge, the popup and the private parts stay inside the library, so
# they can change without a rebuild of the programs that use it. The install test holds the same
# list: a header joins it on purpose, in both places.
set(NERILO_PUBLIC_HEADERS
    controls/QorSpinEdit.h
    platform/graphics/Color.h
    platform/runtime/Exception.h
    platform/widgets/Component.h
    platform/widgets/Control.h
    platform/widgets/LabeledEdit.h
    platform/widgets/Orientation.h)
install(TARGETS nerilo_controls_shared nerilo_platform_package
        EXPORT NeriloTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Library
                NAMELINK_COMPONENT Development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/nerilo)
foreach(header IN LISTS NERILO_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/nerilo/${folder}
          COMPONENT Development)
endforeach()

install(EXPORT NeriloTargets NAMESPACE Nerilo:: DESTINATION ${NERILO_PACKAGE_DIR}
        COMPONENT Development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/NeriloConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/NeriloConfig.cmake
                              INSTALL_DESTINATION ${NERILO_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/NeriloConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/NeriloConfig.cmake
              ${PROJECT_BINARY_DIR}/NeriloConfigVersion.cmake
        DESTINATION ${NERILO_PACKAGE_DIR} COMPONENT Development)
