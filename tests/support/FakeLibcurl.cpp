// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// A stand-in for the system's libcurl.so.4 with the faults a real one may have, for the tests of
// how the download loads and stops libcurl. A test puts its directory first in LD_LIBRARY_PATH of
// a fresh process and names the fault in FAKE_LIBCURL:
//   null-version  curl_version_info() gives NULL
//   no-resolver   the version table lacks the asynchronous name resolver
//   stuck-wait    everything answers, but curl_multi_poll() never returns, whatever
//                 curl_multi_wakeup() says; each curl_multi_wakeup() writes a line to stderr

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace {

bool fault(const char* name)
{
    const char* chosen = std::getenv("FAKE_LIBCURL");
    return chosen && std::strcmp(chosen, name) == 0;
}

int handle; // the address every handle points at

} // namespace

extern "C" {

curl_version_info_data* curl_version_info(CURLversion)
{
    static curl_version_info_data data{};
    if (fault("null-version"))
        return nullptr;
    data.age = CURLVERSION_NOW;
    data.version = "7.88.1-fake";
    data.version_num = 0x075801;
    data.host = "fake";
    data.features = CURL_VERSION_SSL | (fault("no-resolver") ? 0 : CURL_VERSION_ASYNCHDNS);
    return &data;
}

CURLcode curl_global_init(long)
{
    return CURLE_OK;
}

CURL* curl_easy_init()
{
    return &handle;
}

CURLcode curl_easy_setopt(CURL*, CURLoption, ...)
{
    return CURLE_OK;
}

CURLcode curl_easy_getinfo(CURL*, CURLINFO, ...)
{
    return CURLE_OK;
}

void curl_easy_cleanup(CURL*)
{}

CURLHcode curl_easy_header(CURL*, const char*, size_t, unsigned int, int, curl_header**)
{
    return CURLHE_MISSING;
}

const char* curl_easy_strerror(CURLcode)
{
    return "fake libcurl";
}

CURLM* curl_multi_init()
{
    return &handle;
}

CURLMcode curl_multi_add_handle(CURLM*, CURL*)
{
    return CURLM_OK;
}

CURLMcode curl_multi_remove_handle(CURLM*, CURL*)
{
    return CURLM_OK;
}

CURLMcode curl_multi_perform(CURLM*, int* running)
{
    *running = 1;
    return CURLM_OK;
}

CURLMcode curl_multi_poll(CURLM*, curl_waitfd*, unsigned int, int timeout, int* ready)
{
    if (ready)
        *ready = 0;
    if (fault("stuck-wait"))
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
    return CURLM_OK;
}

CURLMcode curl_multi_wakeup(CURLM*)
{
    static const char line[] = "fake libcurl: curl_multi_wakeup\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    return CURLM_OK;
}

CURLMsg* curl_multi_info_read(CURLM*, int* queued)
{
    *queued = 0;
    return nullptr;
}

CURLMcode curl_multi_cleanup(CURLM*)
{
    return CURLM_OK;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    auto* item = static_cast<curl_slist*>(std::calloc(1, sizeof(curl_slist)));
    if (!item)
        return nullptr;
    item->data = ::strdup(text);
    if (!list)
        return item;
    curl_slist* last = list;
    while (last->next)
        last = last->next;
    last->next = item;
    return list;
}

void curl_slist_free_all(curl_slist* list)
{
    while (list) {
        curl_slist* next = list->next;
        std::free(list->data);
        std::free(list);
        list = next;
    }
}

} // extern "C"
