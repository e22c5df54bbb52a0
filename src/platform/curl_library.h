#pragma once

#include <string>

#define CURL_DISABLE_TYPECHECK  // the calls go through the pointers below, not curl's macros
#include <curl/curl.h>

namespace platform {

// The libcurl functions the HTTP client calls, from the library opened by name when the first
// request is made: most runs make none, and loading libcurl with the TLS, LDAP and Kerberos
// libraries under it was a good part of the game's start-up.
struct CurlLibrary {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_global_cleanup) globalCleanup = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_setopt) multiSetopt = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) urlSet = nullptr;
    decltype(&::curl_url_get) urlGet = nullptr;
    decltype(&::curl_url_cleanup) urlCleanup = nullptr;
    decltype(&::curl_free) free = nullptr;

    // The library, opened once for the process and kept; null when it cannot be opened or
    // lacks a function, with the reason in `error`.
    static const CurlLibrary* open(std::string& error);
};

}  // namespace platform
