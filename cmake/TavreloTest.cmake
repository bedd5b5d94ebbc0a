# SPDX-License-Identifier: GPL-3.0-or-later
# Build one GoogleTest executable from SOURCES, link it to LIBS and register
# every test case with CTest.  ENV entries are set for each test case.
# A cross build compiles GoogleTest from its source tree (Debian's googletest
# package) and runs the tests through the build's emulator.
include(GoogleTest)
if(CMAKE_CROSSCOMPILING)
  set(TAVRELO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree for cross builds")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TAVRELO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(TAVRELO_DISCOVERY_TIMEOUT 60)
else()
  find_package(GTest REQUIRED)
  set(TAVRELO_DISCOVERY_TIMEOUT 30)
endif()

function(tavrelo_add_test NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  # Every test binary makes an unexpected box of the fake dialogs a failure.
  add_executable(${NAME} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/doubles/FailOnUnexpectedBox.cpp)
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBS} tavrelo_test_doubles GTest::gtest GTest::gtest_main)
  set(Properties "")
  if(ARG_ENV)
    list(APPEND Properties ENVIRONMENT "${ARG_ENV}")
  endif()
  if(ARG_LABELS)
    list(APPEND Properties LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${Properties}
    DISCOVERY_TIMEOUT ${TAVRELO_DISCOVERY_TIMEOUT})
endfunction()
