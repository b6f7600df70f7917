#pragma once
// The three outside links of the menus, read from the game's settings in one place.
#include <string>

namespace game::store_links {

// This app's page in the platform's app store: the store-page prefix and the package id.
std::string appPage();
// The developer's page in the app store.
std::string developerPage();
// The privacy-policy page.
std::string privacyPolicy();

}  // namespace game::store_links
