# Helpers shared by every folder's CMakeLists.txt.

# Adds the sub-folders of the current folder that hold a CMakeLists.txt,
# in the order given; folders that do not exist yet are skipped.
function(lumi_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# lumi_add_test(NAME test_x SOURCES a.cpp ... LIBS lumi_y ...)
# One GoogleTest executable; its tests are listed by CTest one by one and
# run headless.
function(lumi_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE lumi_testsupport ${T_LIBS} GTest::gtest)
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One value per property: a list value would be split by the discovery.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "LUMIVALE_BIN_DIR=set:${CMAKE_BINARY_DIR}/bin"
               TIMEOUT 300)
endfunction()
