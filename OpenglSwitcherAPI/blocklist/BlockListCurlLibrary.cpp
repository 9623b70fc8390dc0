// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListCurlLibrary_p.h"

#include "RuntimeLibrary_p.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include <dlfcn.h>
#include <pthread.h>

namespace Norvane::BlockList {
namespace {

// CURLOPT_QUICK_EXIT, the newest option the download sets.
constexpr unsigned curlVersionNeeded = 0x075700; // 7.87.0

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& why)
{
    if (!why.empty())
        return false;
    function = Norvane::detail::symbol<Function>(library, name);
    if (!function)
        why = std::string("it has no function ") + name;
    return function != nullptr;
}

// What a libcurl must offer the download: the version its options need, a resolver on a thread of
// its own (a lookup that hangs must not hold the worker past the bound) and TLS (an https://
// server). Empty when it offers all of it.
std::string refusalOf(const curl_version_info_data* version)
{
    if (!version)
        return "its curl_version_info() gives no version table";
    if (version->version_num < curlVersionNeeded) {
        const unsigned number = version->version_num;
        return "it is version " + std::to_string(number >> 16) + '.' + std::to_string((number >> 8) & 0xff) +
               '.' + std::to_string(number & 0xff);
    }
    if (!(version->features & CURL_VERSION_ASYNCHDNS))
        return "it has no asynchronous name resolver";
    if (!(version->features & CURL_VERSION_SSL))
        return "it has no TLS";
    return std::string();
}

const CurlLibrary* load(std::string& why)
{
    void* const library = Norvane::detail::residentLibrary("libcurl.so.4");
    if (!library) {
        const char* error = ::dlerror();
        why = error ? std::string(error, ::strnlen(error, 512)) : std::string("it is not installed");
        return nullptr;
    }
    static CurlLibrary curl;
    decltype(&curl_version_info) versionInfo = nullptr;
    const bool complete = resolve(library, "curl_version_info", versionInfo, why) &&
                          resolve(library, "curl_global_init", curl.globalInit, why) &&
                          resolve(library, "curl_easy_init", curl.easyInit, why) &&
                          resolve(library, "curl_easy_setopt", curl.easySetopt, why) &&
                          resolve(library, "curl_easy_getinfo", curl.easyGetinfo, why) &&
                          resolve(library, "curl_easy_cleanup", curl.easyCleanup, why) &&
                          resolve(library, "curl_easy_strerror", curl.easyStrerror, why) &&
                          resolve(library, "curl_easy_header", curl.easyHeader, why) &&
                          resolve(library, "curl_multi_init", curl.multiInit, why) &&
                          resolve(library, "curl_multi_add_handle", curl.multiAddHandle, why) &&
                          resolve(library, "curl_multi_remove_handle", curl.multiRemoveHandle, why) &&
                          resolve(library, "curl_multi_perform", curl.multiPerform, why) &&
                          resolve(library, "curl_multi_poll", curl.multiPoll, why) &&
                          resolve(library, "curl_multi_wakeup", curl.multiWakeup, why) &&
                          resolve(library, "curl_multi_info_read", curl.multiInfoRead, why) &&
                          resolve(library, "curl_multi_cleanup", curl.multiCleanup, why) &&
                          resolve(library, "curl_slist_append", curl.slistAppend, why) &&
                          resolve(library, "curl_slist_free_all", curl.slistFreeAll, why);
    // Kept loaded even when unusable: a resolver thread of an earlier download may still run in it.
    if (!complete)
        return nullptr;
    why = refusalOf(versionInfo(CURLVERSION_NOW));
    if (!why.empty())
        return nullptr;
    if (const CURLcode code = curl.globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        why = "its curl_global_init() failed (code " + std::to_string(int(code)) + ')';
        return nullptr;
    }
    return &curl;
}

std::mutex loading;
bool tried = false;
const CurlLibrary* loaded = nullptr;
std::string refusal;

const int forkGuard =
    ::pthread_atfork([] { loading.lock(); }, [] { loading.unlock(); }, [] { new (&loading) std::mutex; });

} // namespace

const CurlLibrary* curlLibrary()
{
    std::lock_guard<std::mutex> lock(loading);
    if (!tried) {
        tried = true;
        loaded = load(refusal);
    }
    return loaded;
}

std::string curlLibraryRefusal()
{
    std::lock_guard<std::mutex> lock(loading);
    return refusal;
}

} // namespace Norvane::BlockList
