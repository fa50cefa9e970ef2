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

# Test programs that start the collector inside the database: one database
# has one collector, so they never run side by side.
set(K_COLLECTOR_LOCK k_database_collector)
function(k_collector_tests)
  foreach(t IN LISTS ARGN)
    if(TEST ${t})
      set_tests_properties(${t} PROPERTIES RESOURCE_LOCK ${K_COLLECTOR_LOCK})
    endif()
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

# Version block: every library, module and program of ours carries an ELF
# note "KVER" (fixed information, one translation, company and description),
# which the kernel's version functions read from the file.  The description
# is the target's K_DESCRIPTION property, else its output name.
set(K_VERSION "1.0.0.0" CACHE STRING "Product and file version of the build (a.b.c.d)")
set(K_COMPANY "Orvane" CACHE STRING "Company name of the version blocks")
function(k_version_blocks dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    k_version_blocks(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  string(REPLACE "." ";" v "${K_VERSION}")
  list(GET v 0 v0)
  list(GET v 1 v1)
  list(GET v 2 v2)
  list(GET v 3 v3)
  math(EXPR ms "(${v0} << 16) | ${v1}")
  math(EXPR ls "(${v2} << 16) | ${v3}")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(desc ${t} K_DESCRIPTION)
    if(NOT desc)
      get_target_property(desc ${t} OUTPUT_NAME)
    endif()
    if(NOT desc)
      set(desc ${t})
    endif()
    set(ftype 1)
    if(NOT type STREQUAL "EXECUTABLE")
      set(ftype 2)
    endif()
    set(src ${CMAKE_BINARY_DIR}/kversion/${t}.c)
    file(CONFIGURE OUTPUT ${src} CONTENT [[
/* Generated: the version block of @t@. */
#include <stdint.h>
struct k_version_desc {
  uint32_t fixed[13];
  uint16_t lang, codepage;
  char strings[sizeof("CompanyName\000@K_COMPANY@\000FileDescription\000@desc@\000")];
} __attribute__((packed));
struct k_version_note {
  uint32_t namesz, descsz, type;
  char name[8];
  struct k_version_desc desc;
};
__attribute__((section(".note.kversion"), aligned(4), used)) static const struct k_version_note k_version_note = {
  5, sizeof(struct k_version_desc), 1, "KVER",
  {{0xFEEF04BDu, 0x00010000u, @ms@u, @ls@u, @ms@u, @ls@u, 0x3Fu, 0, 0x4u, @ftype@u, 0, 0, 0},
   0x0409, 0x04E4, "CompanyName\000@K_COMPANY@\000FileDescription\000@desc@\000"}};
]] @ONLY)
    target_sources(${t} PRIVATE ${src})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL k_version_blocks ${CMAKE_SOURCE_DIR})
