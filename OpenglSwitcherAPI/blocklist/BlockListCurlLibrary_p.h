// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

#include <curl/curl.h>

#include <string>

namespace Norvane::BlockList {

// The part of libcurl the download calls, loaded the first time a download runs, on its worker.
// Linked, libcurl and the two dozen libraries it needs would be loaded and relocated at every
// host's start, Tolerant hosts included (about 12 ms and 6 MiB of a small Qt host's start).
struct CurlLibrary
{
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_easy_header) easyHeader;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

// libcurl (Debian's OpenSSL flavour, libcurl.so.4), loaded and initialized once for the process
// and never unloaded; null when it is missing, lacks a function, gives no version table, is
// older than the download needs, has no asynchronous resolver or TLS, or fails to initialize.
const CurlLibrary* curlLibrary();

// Why curlLibrary() gave null, as a person reads it ("it has no TLS"); empty otherwise.
std::string curlLibraryRefusal();

} // namespace Norvane::BlockList
