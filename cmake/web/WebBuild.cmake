# The browser build (emcmake cmake): the third-party libraries compiled from sources that
# fetch_sources.sh (beside this file) puts into the build folder, headers Debian ships linked in
# beside them (an include path of /usr/include would hide emscripten's own C library), and the
# flags every target shares. No threads: the engine's asynchronous work completes on later frames.
set(MELODYBLOOM_THIRD_PARTY_DIR ${CMAKE_BINARY_DIR}/third_party)
if(NOT EXISTS ${MELODYBLOOM_THIRD_PARTY_DIR}/sqlite3/sqlite3.c
        OR NOT EXISTS ${MELODYBLOOM_THIRD_PARTY_DIR}/tinyxml2/tinyxml2.cpp)
    execute_process(
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/fetch_sources.sh ${MELODYBLOOM_THIRD_PARTY_DIR}
        RESULT_VARIABLE fetch_result)
    if(NOT fetch_result EQUAL 0)
        message(FATAL_ERROR "cmake/web/fetch_sources.sh could not fetch the third-party sources")
    endif()
endif()

set(web_include_dir ${MELODYBLOOM_THIRD_PARTY_DIR}/include)
file(MAKE_DIRECTORY ${web_include_dir})
if(NOT EXISTS ${web_include_dir}/rapidjson)
    file(CREATE_LINK /usr/include/rapidjson ${web_include_dir}/rapidjson SYMBOLIC)
endif()
set(RAPIDJSON_DIR ${web_include_dir})

add_library(web_sqlite3 STATIC ${MELODYBLOOM_THIRD_PARTY_DIR}/sqlite3/sqlite3.c)
target_include_directories(web_sqlite3 SYSTEM PUBLIC ${MELODYBLOOM_THIRD_PARTY_DIR}/sqlite3)
# One thread, no extensions to load; a file lock is of no use inside one page.
target_compile_definitions(web_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(web_sqlite3 PRIVATE -w)

add_library(web_tinyxml2 STATIC ${MELODYBLOOM_THIRD_PARTY_DIR}/tinyxml2/tinyxml2.cpp)
target_include_directories(web_tinyxml2 SYSTEM PUBLIC ${MELODYBLOOM_THIRD_PARTY_DIR}/tinyxml2)
target_compile_options(web_tinyxml2 PRIVATE -w)

# Debian's stb is header-only for a cross build: one file holds the implementations.
add_library(web_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/StbImplementation.c)
target_include_directories(web_stb SYSTEM PUBLIC /usr/include/stb)
target_compile_options(web_stb PRIVATE -w)

# rapidjson derives from std::iterator, deprecated in the C++17 of emscripten's libc++.
add_compile_options(-Wno-deprecated-declarations)

# The whole program may grow its memory; the page and node both run it.
add_link_options(-sALLOW_MEMORY_GROWTH=1)
