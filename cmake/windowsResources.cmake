# The Windows programs' resources (packaging/windows/): an icon made from
# packaging/sngview.svg at 16 to 256 pixels (rsvg-convert, icotool), version
# information from the project's version, and a manifest per program.
enable_language(RC)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)  # librsvg2-bin
find_program(ICOTOOL icotool REQUIRED)            # icoutils

set(SNGVIEW_RESOURCES_DIR ${PROJECT_BINARY_DIR}/resources)
set(SNGVIEW_ICON ${SNGVIEW_RESOURCES_DIR}/sngview.ico)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE SNGVIEW_COPYRIGHT REGEX "^Copyright ")
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/projectVersion.h.in
  ${SNGVIEW_RESOURCES_DIR}/projectVersion.h @ONLY)

# The sizes Windows asks for at 100 to 200 % scaling; 256 is kept as PNG.
set(icon_images)
set(icon_files)
foreach(size 16 20 24 32 40 48 64 256)
  set(image ${SNGVIEW_RESOURCES_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${image}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${image} ${PROJECT_SOURCE_DIR}/packaging/sngview.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/sngview.svg
    VERBATIM)
  if(size EQUAL 256)
    list(APPEND icon_images --raw=${image})
  else()
    list(APPEND icon_images ${image})
  endif()
  list(APPEND icon_files ${image})
endforeach()
add_custom_command(OUTPUT ${SNGVIEW_ICON}
  COMMAND ${ICOTOOL} --create --output=${SNGVIEW_ICON} ${icon_images}
  DEPENDS ${icon_files}
  COMMENT "Making the programs' icon from packaging/sngview.svg"
  VERBATIM)
add_custom_target(sngview_icon DEPENDS ${SNGVIEW_ICON})

# Gives `target` the resources of packaging/windows/<target>.rc.
function(add_program_resources target)
  set(PROGRAM_NAME ${target})
  set(SNGVIEW_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in
    ${SNGVIEW_RESOURCES_DIR}/${target}.manifest @ONLY)
  set(rc ${PROJECT_SOURCE_DIR}/packaging/windows/${target}.rc)
  target_sources(${target} PRIVATE ${rc})
  # windres finds the icon and manifest on its include path; it does not
  # know the .rc depends on them.
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
    INCLUDE_DIRECTORIES "${SNGVIEW_RESOURCES_DIR};${PROJECT_SOURCE_DIR}"
    OBJECT_DEPENDS "${SNGVIEW_ICON};${SNGVIEW_RESOURCES_DIR}/${target}.manifest;${SNGVIEW_RESOURCES_DIR}/projectVersion.h;${PROJECT_SOURCE_DIR}/packaging/windows/programResources.rc")
  add_dependencies(${target} sngview_icon)
endfunction()
