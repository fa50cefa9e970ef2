# Build helpers shared by every folder.

# A module the system loads by name ("NAME.DLL" / "NAME.OCX") or links:
# the file is NAME.so in the output folder (no "lib" prefix), so that the
# kernel's module rule finds it.
function(k_shared_library target)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS;PUBLIC_LIBS;INCLUDES" ${ARGN})
  add_library(${target} SHARED ${A_SOURCES})
  if(NOT A_NAME)
    set(A_NAME ${target})
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${A_NAME}
    CXX_VISIBILITY_PRESET default)
  target_link_libraries(${target} PRIVATE ${A_LIBS} PUBLIC ${A_PUBLIC_LIBS})
  if(A_INCLUDES)
    target_include_directories(${target} PUBLIC ${A_INCLUDES})
  endif()
endfunction()

# Tests: every tests/*_test.cpp of a folder is one GoogleTest program, built
# into the output folder (so it finds modules as the programs do).  The file
# name picks the CTest label: *_pg_test.cpp "pg", *_net_test.cpp "net",
# *_gui_test.cpp "gui", anything else "unit".
function(k_tests dir)
  cmake_parse_arguments(A "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(folder ${dir} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${folder})
    string(REPLACE "/" "_" prefix ${rel})
    set(exe t_${prefix}_${name})
    add_executable(${exe} ${src} ${A_SOURCES})
    target_link_libraries(${exe} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    target_compile_definitions(${exe} PRIVATE K_SOURCE_DIR="${CMAKE_SOURCE_DIR}" K_OUT_DIR="${K_OUT_DIR}")
    set(label unit)
    if(name MATCHES "_pg_test$")
      set(label pg)
    elseif(name MATCHES "_net_test$")
      set(label net)
    elseif(name MATCHES "_gui_test$")
      set(label gui)
    endif()
    add_test(NAME ${exe} COMMAND ${exe} WORKING_DIRECTORY ${K_OUT_DIR})
    set_tests_properties(${exe} PROPERTIES LABELS ${label} TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

# A libFuzzer target (only with K_FUZZ and clang).
function(k_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(K_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()
