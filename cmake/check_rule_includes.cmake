# cmake -DSOURCE_DIR=<repository> -P check_rule_includes.cmake
#
# The rules (src/world, src/country, src/military, src/game, src/ai) reach
# the interface, its windows and the front end's pages only through the
# headers listed here, so that every rule builds and runs headless. Fails,
# naming the file and the header, when a rule's source or header includes
# another header of src/ui, src/windows or src/frontend. docs/rules.md
# ("The rules and the interface") says why each listed header is allowed.
cmake_minimum_required(VERSION 3.25)

set(allowed
  # Narrow headers made for the rules.
  ui/message_types.h          # posting a message
  ui/player.h                 # the local player's queries (the local player is a country)
  frontend/config_record.h    # the options record
  ui/console_switches.h       # the console's switches
  ui/country_list_text.h      # country names listed as the messages show them
  ui/map_dots_reminder.h      # the map dots' ten-day reminder, without drawing them
  ui/view_state.h             # the view state record the save's interface section keeps
  windows/piw_city.h          # the city-picture layout record each province names
  frontend/tutorial_player.h  # the tutorial's player, a kind of local player the factory makes
  # The drawing that stands with the map and the units, and the game's
  # loading, which opens the start box and keeps the message log.
  ui/interface.h
  ui/interface_colours.h
  windows/end_of_year_report.h
  ui/message_log.h
  ui/startup_box.h
  # The event window is the game's event object shown (a message box).
  ui/widgets/message_box.h
  ui/widgets/button.h
  ui/widgets/list_box.h
  ui/widgets/text_buffer.h)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repository> -P check_rule_includes.cmake")
endif()
set(found "")
foreach(folder world country military game ai)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(ui|windows|frontend)/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      if(NOT header IN_LIST allowed)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
        string(APPEND found "  ${name} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "The rules include interface headers outside the allowed list "
    "(cmake/check_rule_includes.cmake): give the rule a narrow query or hook instead.\n${found}")
endif()
message(STATUS "The rules include no interface header outside the allowed list")
