/*
 * Opens libcurl at run time with dlopen and fills a table of function pointers by symbol name.
 * CurlLibrary::open hands out one shared table, or null with the reason, so callers must check the
 * result before calling through it. curl_global_init is only bound here, not run.
 */
#include "platform/curl_library.h"

#include <type_traits>

#include <dlfcn.h>

namespace platform {
namespace {

struct Opened {
    CurlLibrary library;
    std::string error;  // empty when the library is usable
};

Opened openLibrary() {
    Opened out;
    // The run-time name of the library the build was made against (libcurl4).
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.error = std::string("libcurl.so.4 cannot be opened: ") + (why ? why : "unknown reason");
        return out;
    }
    CurlLibrary& c = out.library;
    const auto bind = [&](auto& slot, const char* name) {
        // The cast takes its type from the slot, so a name paired with the wrong slot still
        // compiles and goes wrong only when called.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
        // Only the first missing symbol is named, yet a single one makes open() return null for
        // the whole table.
        if (!slot && out.error.empty()) out.error = std::string("libcurl.so.4 lacks ") + name;
    };
    bind(c.globalInit, "curl_global_init");
    bind(c.globalCleanup, "curl_global_cleanup");
    bind(c.multiInit, "curl_multi_init");
    bind(c.multiSetopt, "curl_multi_setopt");
    bind(c.multiCleanup, "curl_multi_cleanup");
    bind(c.multiAddHandle, "curl_multi_add_handle");
    bind(c.multiRemoveHandle, "curl_multi_remove_handle");
    bind(c.multiPerform, "curl_multi_perform");
    bind(c.multiInfoRead, "curl_multi_info_read");
    bind(c.easyInit, "curl_easy_init");
    bind(c.easySetopt, "curl_easy_setopt");
    bind(c.easyGetinfo, "curl_easy_getinfo");
    bind(c.easyCleanup, "curl_easy_cleanup");
    bind(c.easyStrerror, "curl_easy_strerror");
    bind(c.url, "curl_url");
    bind(c.urlSet, "curl_url_set");
    bind(c.urlGet, "curl_url_get");
    bind(c.urlCleanup, "curl_url_cleanup");
    bind(c.free, "curl_free");
    return out;  // the handle stays open for the rest of the process
}

}  // namespace

const CurlLibrary* CurlLibrary::open(std::string& error) {
    // A static local runs openLibrary once, at the first call; a failure is kept too, so later
    // calls repeat its error without another dlopen.
    static const Opened opened = openLibrary();
    error = opened.error;
    return opened.error.empty() ? &opened.library : nullptr;
}

}  // namespace platform
