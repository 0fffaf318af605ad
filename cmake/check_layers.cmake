# cmake -DSOURCE_DIR=<repository> [-DFILES=<file;...>] -P check_layers.cmake
# Fails when a file of src/ or tools/ includes across a layer's fence: a header of a layer it
# may not use (by its path, or relative to the file), or a library kept private to another
# layer. The include roots of the build enforce the same for what they can see; this also
# catches "../" paths and system headers found without an include root.

cmake_minimum_required(VERSION 3.25)

# Layers by folder; the longest matching folder wins.
set(layer_folders
  src/platform=platform
  src/platform/headless=headless
  src/platform/picture=picture
  src/platform/sdl=sdl
  src/physics=physics
  src/game=game
  src/app=app
  tools/assetgen=assetgen
  tools/autoplay=autoplay
  tools/backdrop-preview=backdrop-preview
  tools/fontdesc=fontdesc
  tools/levelcheck=levelcheck
  tools/testpack=testpack)

# What each layer may include besides itself.
set(uses_platform "")
set(uses_picture platform)
set(uses_headless platform picture)
set(uses_sdl platform picture)
set(uses_physics "")
set(uses_game platform physics)
set(uses_app game platform physics headless sdl)
set(uses_assetgen game platform fontdesc)
set(uses_autoplay levelcheck game platform physics headless)
set(uses_backdrop-preview game platform physics headless)
set(uses_levelcheck game platform physics headless)
set(uses_fontdesc "")
set(uses_testpack platform headless assetgen fontdesc)

# System headers that belong to some layers only (a regular expression on the name = layers).
set(private_libraries
  "^(SDL[_.a-z0-9]*\\.h|SDL2/.*)$=sdl"
  "^box2d/=physics"
  "^png\\.h$=headless"
  "^(jpeglib|spng)\\.h$=picture"
  "^(cairo.*|ft2build|fontconfig/.*)\\.h$=assetgen"
  "^(vorbis|ogg)/=assetgen")

# Headers that only their own folder's sources may include.
set(private_headers src/physics/WorldImpl.hpp)

# Where a quoted include is looked for, after the including file's own folder.
set(roots src src/game src/app tools/assetgen tools/autoplay tools/fontdesc tools/levelcheck tools/testpack)

function(layer_of path out)
  set(best "")
  set(best_length 0)
  foreach(entry ${layer_folders})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 folder)
    list(GET pair 1 layer)
    string(LENGTH ${folder} length)
    if((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER best_length)
      set(best ${layer})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

if(NOT FILES)
  file(GLOB_RECURSE FILES RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.[ch]pp ${SOURCE_DIR}/tools/*.[ch]pp)
endif()

set(faults 0)
foreach(file ${FILES})
  layer_of(${file} own)
  if(NOT own)
    continue()
  endif()
  set(allowed ${own} ${uses_${own}})
  get_filename_component(folder ${file} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${lines})
    string(REGEX MATCH "include[ \t]*([<\"])([^>\"]+)" _ "${line}")
    set(kind ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(target_layer "")
    if(kind STREQUAL "<")
      foreach(entry ${private_libraries})
        string(FIND ${entry} "=" at REVERSE)
        string(SUBSTRING ${entry} 0 ${at} pattern)
        math(EXPR at "${at} + 1")
        string(SUBSTRING ${entry} ${at} -1 owners)
        string(REPLACE "," ";" owners ${owners})
        if(name MATCHES "${pattern}")
          list(FIND owners ${own} found)
          if(found EQUAL -1)
            message("${file}: <${name}> belongs to ${owners}")
            math(EXPR faults "${faults} + 1")
          endif()
        endif()
      endforeach()
      continue()
    endif()
    set(resolved "")
    foreach(root ${folder} ${roots})
      if(EXISTS ${SOURCE_DIR}/${root}/${name})
        file(REAL_PATH ${SOURCE_DIR}/${root}/${name} real)
        file(RELATIVE_PATH resolved ${SOURCE_DIR} ${real})
        break()
      endif()
    endforeach()
    if(NOT resolved)
      continue()  # generated or not written yet; the compiler reports it
    endif()
    layer_of(${resolved} target_layer)
    list(FIND allowed "${target_layer}" found)
    if(target_layer AND found EQUAL -1)
      message("${file}: \"${name}\" is in layer ${target_layer}, which ${own} may not use")
      math(EXPR faults "${faults} + 1")
    endif()
    if(resolved IN_LIST private_headers)
      get_filename_component(home ${resolved} DIRECTORY)
      if(NOT folder STREQUAL home)
        message("${file}: \"${name}\" is private to ${home}")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) across a layer's fence")
endif()
