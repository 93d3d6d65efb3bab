# Fills the setup folder from the staged program folder (cmake -P):
#   APP_DIR      the staged program folder
#   SETUP_DIR    the setup folder, where Quillo is built
#   DEFAULT_INI  the INI file a new installation starts with
foreach(folder Elements Images meshes)
  file(COPY "${APP_DIR}/${folder}" DESTINATION "${SETUP_DIR}")
endforeach()
# Folders the installation carries; empty in this build, which ships no
# sound files and no drivers.
foreach(folder Sounds "USB Driver" "Logilink Treiber")
  file(MAKE_DIRECTORY "${SETUP_DIR}/${folder}")
endforeach()
file(COPY "${APP_DIR}/ORVEX_IV" "${APP_DIR}/libusb2.so" "${DEFAULT_INI}" DESTINATION "${SETUP_DIR}")
