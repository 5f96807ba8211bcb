# engine_layer(<name> [DEPS <targets>...])
# One static library per engine layer: Private/*.cpp, with Public/ as its interface.
function(engine_layer NAME)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Private/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_library(${NAME} STATIC ${sources})
    target_include_directories(${NAME}
        PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Public
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Private)
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
endfunction()

# game_module(<name> [DEPS <targets>...])
# A game module is an object library: its static registrants are linked into every
# binary that links the module, even when nothing in the module is referenced.
function(game_module NAME)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Private/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_library(${NAME} OBJECT ${sources})
    target_include_directories(${NAME}
        PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Public
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Private)
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
endfunction()

# layer_tests(<name> LIBS <targets>...)
# One test binary per layer or module, from tests/*.cpp.
function(layer_tests NAME)
    if(NOT ENGINE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${NAME} ${sources})
    target_include_directories(${NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${NAME} DISCOVERY_TIMEOUT 60)
endfunction()
