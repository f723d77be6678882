# One GoogleTest executable built from every *.cpp in a folder.
function(korvane_add_gtest_dir name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# One Qt Test executable per *.cpp in a folder (each file has its own QTEST_MAIN).
function(korvane_add_qtest_dir prefix dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(_src ${_srcs})
    get_filename_component(_base ${_src} NAME_WE)
    set(_target ${prefix}_${_base})
    add_executable(${_target} ${_src})
    target_link_libraries(${_target} PRIVATE ${ARGN} korvane_test_support Qt6::Test)
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 300)
  endforeach()
endfunction()
