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

# The program name for one source of a module's tests/, bench/ or fuzz/
# folder: <kind>_<module path with _>_<file name>; also sets "name".
macro(k_program_name kind dir src out)
  get_filename_component(name ${src} NAME_WE)
  get_filename_component(k_folder ${dir} DIRECTORY)
  file(RELATIVE_PATH k_rel ${CMAKE_SOURCE_DIR} ${k_folder})
  string(REPLACE "/" "_" k_prefix ${k_rel})
  set(${out} ${kind}_${k_prefix}_${name})
endmacro()

# Tests: every tests/*_test.cpp of a folder is one GoogleTest program, built
# into the output folder (so it finds modules as the programs do).  The file
# name picks the CTest label: *_pg_test.cpp "pg", *_net_test.cpp "net",
# *_gui_test.cpp "gui", anything else "unit".
function(k_tests dir)
  cmake_parse_arguments(A "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src IN LISTS tests)
    k_program_name(t ${dir} ${src} exe)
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
    # Exit code 77 marks a test that cannot run here (no root for namespaces).
    set_tests_properties(${exe} PROPERTIES LABELS ${label} TIMEOUT 600 SKIP_RETURN_CODE 77
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
  endforeach()
endfunction()

# Benchmarks: every bench/*_bench.cpp of a folder is one Google Benchmark
# program in the output folder (b_<folder>_<name>); not run by the tests.
find_package(benchmark QUIET)
add_custom_target(benchmarks)
function(k_benchmarks dir)
  cmake_parse_arguments(A "" "" "LIBS;SOURCES" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${dir}/*_bench.cpp)
  foreach(src IN LISTS benches)
    k_program_name(b ${dir} ${src} exe)
    add_executable(${exe} EXCLUDE_FROM_ALL ${src} ${A_SOURCES})
    target_link_libraries(${exe} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
    target_compile_definitions(${exe} PRIVATE K_SOURCE_DIR="${CMAKE_SOURCE_DIR}" K_OUT_DIR="${K_OUT_DIR}")
    add_dependencies(benchmarks ${exe})
  endforeach()
endfunction()

# libFuzzer targets: every fuzz/*_fuzz.cpp of a folder is one fuzzer
# (f_<folder>_<name>), built only in the clang build that scripts/fuzz makes
# (K_FUZZ=ON instruments the whole build for coverage).
add_custom_target(fuzzers)
if(K_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
function(k_fuzzers dir)
  cmake_parse_arguments(A "" "" "LIBS;SOURCES" ${ARGN})
  if(NOT K_FUZZ)
    return()
  endif()
  file(GLOB fuzzes CONFIGURE_DEPENDS ${dir}/*_fuzz.cpp)
  foreach(src IN LISTS fuzzes)
    k_program_name(f ${dir} ${src} exe)
    add_executable(${exe} EXCLUDE_FROM_ALL ${src} ${A_SOURCES})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${exe} PRIVATE ${A_LIBS})
    add_dependencies(fuzzers ${exe})
  endforeach()
endfunction()

# A control module (ActiveX) "NAME.OCX": NAME.so in the output folder with the
# framework's control support and the module entry points.  The build
# registers every control module in the machine folder K_REGISTER_MACHINE_DIR
# (default: K_MACHINE_DIR of the environment, else <build>/machine).
function(k_control_module target)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT A_NAME)
    set(A_NAME ${target})
  endif()
  add_library(${target} MODULE ${A_SOURCES})
  target_link_libraries(${target} PRIVATE afxctl_entry ${A_LIBS})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${A_NAME}
    CXX_VISIBILITY_PRESET default)
  set_property(GLOBAL APPEND PROPERTY K_CONTROL_MODULES ${target})
endfunction()

if(DEFINED ENV{K_MACHINE_DIR} AND NOT "$ENV{K_MACHINE_DIR}" STREQUAL "")
  set(K_REGISTER_MACHINE_DIR_DEFAULT "$ENV{K_MACHINE_DIR}")
else()
  set(K_REGISTER_MACHINE_DIR_DEFAULT "${CMAKE_BINARY_DIR}/machine")
endif()
set(K_REGISTER_MACHINE_DIR "${K_REGISTER_MACHINE_DIR_DEFAULT}" CACHE PATH
  "Machine folder in whose registry the build registers the control modules")

# After every folder: one step that registers the output folder's control modules.
function(k_register_control_modules)
  get_property(mods GLOBAL PROPERTY K_CONTROL_MODULES)
  if(NOT mods OR NOT TARGET regsvr)
    return()
  endif()
  set(files)
  foreach(m IN LISTS mods)
    list(APPEND files $<TARGET_FILE:${m}>)
  endforeach()
  add_custom_target(register_control_modules ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${K_REGISTER_MACHINE_DIR}
    COMMAND ${CMAKE_COMMAND} -E env K_MACHINE_DIR=${K_REGISTER_MACHINE_DIR} $<TARGET_FILE:regsvr> /s ${files}
    DEPENDS regsvr ${mods}
    WORKING_DIRECTORY ${K_OUT_DIR}
    COMMENT "Registering the control modules in ${K_REGISTER_MACHINE_DIR}"
    VERBATIM)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL k_register_control_modules)
