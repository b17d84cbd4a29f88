# Build settings: values that are configuration, not code. Override any of them
# with -D<NAME>=<value> when configuring. They reach the code through the
# generated header "decant/build_settings.h" (target decant_build_settings).

set(DECANT_LEVEL_KEY "corvidmelot" CACHE STRING "Key text the shipped level assets are enciphered with")
set(DECANT_ASSET_DIR "${PROJECT_SOURCE_DIR}/assets" CACHE PATH "Asset folder used by builds run from the source tree")
set(DECANT_ORG_NAME "decant" CACHE STRING "Organisation part of the per-user data folder")
set(DECANT_APP_NAME "Decant" CACHE STRING "Application part of the per-user data folder")

# Services: ad unit ids, store and social web hosts, the game's package identifier.
set(DECANT_AD_BANNER_ID "decant-house/banner-bottom" CACHE STRING "Ad unit id of the banner")
set(DECANT_AD_INTERSTITIAL_ID "decant-house/interstitial" CACHE STRING "Ad unit id of the interstitial")
set(DECANT_AD_REWARDED_ID "decant-house/rewarded-undo" CACHE STRING "Ad unit id of the rewarded video")
set(DECANT_STORE_HOST "store.example.com" CACHE STRING "Web host of the app store (game and package pages)")
set(DECANT_SOCIAL_HOST "social.example.com" CACHE STRING "Web host of the social network's pages")
set(DECANT_PACKAGE_ID "com.decant.game" CACHE STRING "The game's package identifier in the store")

configure_file(${PROJECT_SOURCE_DIR}/config/build_settings.h.in
               ${PROJECT_BINARY_DIR}/generated/decant/build_settings.h @ONLY)
add_library(decant_build_settings INTERFACE)
target_include_directories(decant_build_settings INTERFACE ${PROJECT_BINARY_DIR}/generated)

# Every program built from the game's code (the game, its tools, the tests)
# starts by telling the engine the game's names and asset folders
# (app/Program.cpp): its object goes into each program that uses the settings.
add_library(decant_program OBJECT ${PROJECT_SOURCE_DIR}/app/Program.cpp)
target_include_directories(decant_program PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(decant_program PRIVATE SDL2::SDL2)
target_link_libraries(decant_build_settings INTERFACE decant_program $<TARGET_OBJECTS:decant_program>
                      decant_engine_resources decant_engine_prefs SDL2::SDL2)
