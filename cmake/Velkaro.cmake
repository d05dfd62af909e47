# Helpers that keep each subsystem's CMakeLists to one line and the layer rule in one place.

# Adds the sources of the calling folder to the fiscal library.
function(velkaro_fiscal_sources)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(velkaro_fiscal PRIVATE ${srcs})
endfunction()

# Adds the sources of the calling folder: screens (unit_*) to velkaro_ui, the rest to velkaro_core.
function(velkaro_subsystem_sources)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(f IN LISTS srcs)
    get_filename_component(n ${f} NAME)
    if(n MATCHES "^unit_")
      target_sources(velkaro_ui PRIVATE ${f})
    else()
      target_sources(velkaro_core PRIVATE ${f})
    endif()
  endforeach()
endfunction()
