# Windows packaging: `cmake --install BUILD --prefix DIR` puts orv.exe and orv-cli.exe in
# DIR/bin, and windeployqt (through Qt's deploy script) copies the Qt libraries, plugins
# (platform, styles, print support) and the MinGW runtime beside them.
install(TARGETS orv orv-cli RUNTIME DESTINATION bin)
qt_generate_deploy_app_script(
  TARGET orv
  OUTPUT_SCRIPT orv_deploy_script
  NO_UNSUPPORTED_PLATFORM_ERROR
)
install(SCRIPT ${orv_deploy_script})
