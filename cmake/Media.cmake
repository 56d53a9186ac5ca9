# The target "media" stages the installation medium in build/PRESET/media, afresh each time.

set(MEDIA_DIR ${PROJECT_BINARY_DIR}/media)
set(setup_data ${PROJECT_SOURCE_DIR}/data/setup)

get_target_property(program_files program_data FILES)
list(TRANSFORM program_files REPLACE "^.*/bin/" "")

add_custom_target(media
    COMMAND rm -rf ${MEDIA_DIR}
    COMMAND mkdir -p ${MEDIA_DIR}/program ${MEDIA_DIR}/data
    COMMAND cp $<TARGET_FILE:Install> $<TARGET_FILE:UnInstall> $<TARGET_FILE:velonmark-dental>
               $<TARGET_FILE:nurbs> ${setup_data}/Install.ini ${MEDIA_DIR}
    COMMAND cp ${setup_data}/side-picture.bmp ${MEDIA_DIR}/Install.bmp
    COMMAND cp ${setup_data}/side-picture.bmp ${MEDIA_DIR}/UnInstall.bmp
    COMMAND cp ${PROJECT_SOURCE_DIR}/data/icons/application.svg ${MEDIA_DIR}/velonmark-dental.svg
    COMMAND cp ${setup_data}/ReadMe.txt ${MEDIA_DIR}/data
    COMMAND cp --parents ${program_files} ${MEDIA_DIR}/program
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMENT "Staging the installation medium in ${MEDIA_DIR}"
    VERBATIM)
add_dependencies(media programs)
