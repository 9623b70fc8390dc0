// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "BlockListCurlLibrary_p.h"

#include <mutex>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

namespace Norvane::App::detail {
namespace {

// CURLOPT_QUICK_EXIT, the newest option the download sets.
constexpr unsigned curlVersionNeeded = 0x075700; // 7.87.0

template <typename Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

const CurlLibrary* load()
{
    void* const library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static CurlLibrary curl;
    decltype(&curl_version_info) versionInfo = nullptr;
    const bool complete = resolve(library, "curl_version_info", versionInfo) &&
                          resolve(library, "curl_global_init", curl.globalInit) &&
                          resolve(library, "curl_easy_init", curl.easyInit) &&
                          resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                          resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                          resolve(library, "curl_easy_cleanup", curl.easyCleanup) &&
                          resolve(library, "curl_easy_strerror", curl.easyStrerror) &&
                          resolve(library, "curl_multi_init", curl.multiInit) &&
                          resolve(library, "curl_multi_add_handle", curl.multiAddHandle) &&
                          resolve(library, "curl_multi_remove_handle", curl.multiRemoveHandle) &&
                          resolve(library, "curl_multi_perform", curl.multiPerform) &&
                          resolve(library, "curl_multi_poll", curl.multiPoll) &&
                          resolve(library, "curl_multi_wakeup", curl.multiWakeup) &&
                          resolve(library, "curl_multi_info_read", curl.multiInfoRead) &&
                          resolve(library, "curl_multi_cleanup", curl.multiCleanup) &&
                          resolve(library, "curl_slist_append", curl.slistAppend) &&
                          resolve(library, "curl_slist_free_all", curl.slistFreeAll);
    // Kept loaded even when unusable: a resolver thread of an earlier download may still run in it.
    if (!complete || versionInfo(CURLVERSION_NOW)->version_num < curlVersionNeeded ||
        curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &curl;
}

std::mutex loading;
bool tried = false;
const CurlLibrary* loaded = nullptr;

// A fork while a worker loads libcurl would leave the child a load (and the dynamic linker's
// lock) that never ends: fork waits for the load instead, and the child starts from the
// parent's finished state.
const int forkGuard = ::pthread_atfork([] { loading.lock(); }, [] { loading.unlock(); },
                                       [] { new (&loading) std::mutex; });

} // namespace

const CurlLibrary* curlLibrary()
{
    std::lock_guard<std::mutex> lock(loading);
    if (!tried) {
        tried = true;
        loaded = load();
    }
    return loaded;
}

} // namespace Norvane::App::detail
