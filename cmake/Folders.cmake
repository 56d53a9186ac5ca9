# One target for each folder of src/. Sources are found by looking, so adding a file needs no edit here.

function(velonmark_find_sources variable directory)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${directory}/*.cpp ${directory}/*.h)
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# An object library whose objects reach every program that links it, however indirectly. An archive would
# drop the classes that nothing but the class registry refers to.
function(velonmark_add_library name profile)
    set(nothing ${PROJECT_BINARY_DIR}/profile_engine.cpp)
    add_library(${name} OBJECT ${nothing} ${ARGN})
    target_sources(${name} INTERFACE $<TARGET_OBJECTS:${name}>)
    velonmark_use_profile(${name} ${profile})
endfunction()

# The sub-folder programs/ holds main functions and stays out of the folder's target.
function(velonmark_add_folder name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS" "" "USES;LINKS")
    velonmark_find_sources(sources ${PROJECT_SOURCE_DIR}/src/${name})
    list(FILTER sources EXCLUDE REGEX "/src/${name}/programs/")
    if(arg_WIDGETS)
        velonmark_add_library(${name} widgets ${sources})
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    else()
        velonmark_add_library(${name} engine ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_USES} ${arg_LINKS})
    set_target_properties(${name} PROPERTIES USES "${arg_USES}" WIDGETS ${arg_WIDGETS})
    set_property(GLOBAL APPEND PROPERTY VELONMARK_FOLDERS ${name})
    add_dependencies(product ${name})
endfunction()

function(velonmark_add_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
    add_executable(${name} ${arg_SOURCES})
    target_compile_options(${name} PRIVATE -O2)
    target_link_libraries(${name} PRIVATE ${arg_USES})
    add_dependencies(${name} program_data)
    add_dependencies(programs ${name})
endfunction()

# The folders that have a sub-folder in `directory`, as bench/ and fuzz/ do.
function(velonmark_mirrored_folders variable directory)
    get_property(folders GLOBAL PROPERTY VELONMARK_FOLDERS)
    set(found)
    foreach(folder ${folders})
        if(IS_DIRECTORY ${directory}/${folder})
            list(APPEND found ${folder})
        endif()
    endforeach()
    set(${variable} ${found} PARENT_SCOPE)
endfunction()
