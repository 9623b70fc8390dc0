// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "OwnConnectionGlxProbe_p.h"

#include "CoreProfileRetry_p.h"
#include "DeviceDescription_p.h"
#include "DriverResidence_p.h"
#include "RuntimeLibrary_p.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

// Xlib's and GLX's types and constants only: every function is looked up at run time, so nothing
// links libX11 or libGL. Last, as Xlib's macros (None, Bool, Status) would clash with names above.
#include <GL/glx.h>
#include <GL/glxext.h>

namespace Norvane::Ogl::detail {

using Norvane::detail::hasExtension;
using Norvane::detail::residentLibrary;
using Norvane::detail::symbol;
namespace {

// Longer display names are not an X server's: "host:display.screen".
constexpr std::size_t longestDisplayName = 1024;

// The Xlib functions the probe calls, as pointers found at run time. decltype only reads the
// signatures from the header and refers to no symbol, so the pointer types stay exact without
// linking the library.
struct Xlib
{
    using OpenDisplay = decltype(&::XOpenDisplay);
    using CloseDisplay = decltype(&::XCloseDisplay);
    using DefaultScreen = decltype(&::XDefaultScreen);
    using Free = decltype(&::XFree);
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    DefaultScreen defaultScreen = nullptr;
    Free free = nullptr;

    static const Xlib& get()
    {
        // A function-local static: the lookup runs once, even when threads arrive together, and
        // its result holds for the rest of the process. A library that was missing the first time
        // is not looked for again.
        static const Xlib xlib = [] {
            Xlib loaded;
            // Without the library all pointers stay null, which usable() then reports.
            if (void* library = residentLibrary("libX11.so.6")) {
                loaded.openDisplay = symbol<OpenDisplay>(library, "XOpenDisplay");
                loaded.closeDisplay = symbol<CloseDisplay>(library, "XCloseDisplay");
                loaded.defaultScreen = symbol<DefaultScreen>(library, "XDefaultScreen");
                loaded.free = symbol<Free>(library, "XFree");
            }
            return loaded;
        }();
        return xlib;
    }
    // All or nothing: a single missing function closes this way, so the code after the check calls
    // the pointers without testing them.
    bool usable() const { return openDisplay && closeDisplay && defaultScreen && free; }
};

// The GLX counterpart of Xlib. CreateContextAttribs has a type but no field, because that function
// belongs to an extension and createContext() looks it up only after the extension string names
// it.
struct Glx
{
    using GetProcAddress = decltype(&::glXGetProcAddressARB);
    using QueryVersion = decltype(&::glXQueryVersion);
    using QueryExtensionsString = decltype(&::glXQueryExtensionsString);
    using ChooseFbConfig = decltype(&::glXChooseFBConfig);
    using CreatePbuffer = decltype(&::glXCreatePbuffer);
    using DestroyPbuffer = decltype(&::glXDestroyPbuffer);
    using CreateNewContext = decltype(&::glXCreateNewContext);
    using CreateContextAttribs = PFNGLXCREATECONTEXTATTRIBSARBPROC;
    using DestroyContext = decltype(&::glXDestroyContext);
    using MakeContextCurrent = decltype(&::glXMakeContextCurrent);
    GetProcAddress getProcAddress = nullptr;
    QueryVersion queryVersion = nullptr;
    QueryExtensionsString queryExtensionsString = nullptr;
    ChooseFbConfig chooseFbConfig = nullptr;
    CreatePbuffer createPbuffer = nullptr;
    DestroyPbuffer destroyPbuffer = nullptr;
    CreateNewContext createNewContext = nullptr;
    DestroyContext destroyContext = nullptr;
    MakeContextCurrent makeContextCurrent = nullptr;

    static const Glx& get()
    {
        static const Glx glx = [] {
            Glx loaded;
            if (void* library = residentLibrary("libGL.so.1")) {
                loaded.getProcAddress = symbol<GetProcAddress>(library, "glXGetProcAddressARB");
                loaded.queryVersion = symbol<QueryVersion>(library, "glXQueryVersion");
                loaded.queryExtensionsString =
                    symbol<QueryExtensionsString>(library, "glXQueryExtensionsString");
                loaded.chooseFbConfig = symbol<ChooseFbConfig>(library, "glXChooseFBConfig");
                loaded.createPbuffer = symbol<CreatePbuffer>(library, "glXCreatePbuffer");
                loaded.destroyPbuffer = symbol<DestroyPbuffer>(library, "glXDestroyPbuffer");
                loaded.createNewContext = symbol<CreateNewContext>(library, "glXCreateNewContext");
                loaded.destroyContext = symbol<DestroyContext>(library, "glXDestroyContext");
                loaded.makeContextCurrent = symbol<MakeContextCurrent>(library, "glXMakeContextCurrent");
            }
            return loaded;
        }();
        return glx;
    }
    bool usable() const
    {
        return getProcAddress && queryVersion && queryExtensionsString && chooseFbConfig && createPbuffer &&
               destroyPbuffer && createNewContext && destroyContext && makeContextCurrent;
    }
    FunctionLookup lookup() const
    {
        // The lambda captures a copy of the pointer and not this, so the lookup stays valid
        // independently of the Glx object.
        const GetProcAddress find = getProcAddress;
        return [find](const char* name) { return find(reinterpret_cast<const GLubyte*>(name)); };
    }
};

// The attributes of Qt's framebuffer configuration for the format, for a pbuffer; the reduced
// one (the colour alone) where nothing matches them all.
std::vector<int> framebufferAttributes(const ContextRequest& request, bool reduced)
{
    // The sizes are minimums. An unset colour size of -1 becomes 1, so that some red, green and
    // blue are required, while a request of 8 stays 8. An unset alpha becomes 0, which demands
    // none.
    std::vector<int> attributes{GLX_LEVEL,       0,
                                GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                GLX_RED_SIZE,    std::max(1, request.redSize),
                                GLX_GREEN_SIZE,  std::max(1, request.greenSize),
                                GLX_BLUE_SIZE,   std::max(1, request.blueSize),
                                GLX_ALPHA_SIZE,  reduced ? 0 : std::max(0, request.alphaSize)};
    // The reduced list leaves all of these out, so a request for, say, 16 samples on a server
    // without such a configuration still finds one by its colours.
    if (!reduced) {
        if (!request.singleBuffer)
            attributes.insert(attributes.end(), {GLX_DOUBLEBUFFER, 1});
        if (request.stereo)
            attributes.insert(attributes.end(), {GLX_STEREO, 1});
        // Only -1 means unset here; an explicit 0 is passed on.
        if (request.depthSize != -1)
            attributes.insert(attributes.end(), {GLX_DEPTH_SIZE, request.depthSize});
        if (request.stencilSize != -1)
            attributes.insert(attributes.end(), {GLX_STENCIL_SIZE, request.stencilSize});
        // A count of 0 or 1 means no multisampling and adds nothing; 4 asks for one sample buffer
        // with 4 samples.
        if (request.samples > 1)
            attributes.insert(attributes.end(), {GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, request.samples});
    }
    // Configurations are chosen for windows unless the drawable type says otherwise, and the probe
    // draws on a pbuffer. None ends the list; without it GLX would read past the vector.
    attributes.insert(attributes.end(), {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, None});
    return attributes;
}

// Tries the full attributes, then the reduced ones, and returns null if neither matches.
GLXFBConfig chooseConfig(const Xlib& xlib, const Glx& glx, Display* display, int screen,
                         const ContextRequest& request)
{
    for (const bool reduced : {false, true}) {
        const std::vector<int> attributes = framebufferAttributes(request, reduced);
        int count = 0;
        // GLX returns the matches sorted with the best first, so the first entry is taken.
        GLXFBConfig* configs = glx.chooseFbConfig(display, screen, attributes.data(), &count);
        GLXFBConfig chosen = configs && count > 0 ? configs[0] : nullptr;
        // Only the array is the caller's to free; the configuration handle copied from it stays
        // valid while the display is open.
        if (configs)
            xlib.free(configs);
        if (chosen)
            return chosen;
    }
    return nullptr;
}

// The version Qt asks glXCreateContextAttribsARB for first, and the ones it tries after it.
std::vector<int> versionsToTry(const ContextRequest& request)
{
    // Versions are compared as two-digit numbers: 4.6 becomes 46. Capping the minor at 9 keeps it
    // from spilling into the major, so 3.12 counts as 39 and not as 42.
    const int requested = request.majorVersion * 10 + std::min(request.minorVersion, 9);
    std::vector<int> known = request.openGles
                                 ? std::vector<int>{32, 31, 30, 20}
                                 : std::vector<int>{46, 45, 44, 43, 42, 41, 40, 33, 32, 31, 30, 21, 20};
    // A version newer than the list is tried first: 4.7 gives 47, 46, 45 and so on.
    if (requested > known.front())
        known.insert(known.begin(), requested);
    std::vector<int> versions;
    // Keeps the descending order and drops what lies above the request: 3.2 gives 32, 31, 30, 21,
    // 20. A version missing from the list but below its top is not tried itself, so 3.5 starts at
    // 33. A desktop request below 2.0 leaves the list empty.
    std::copy_if(known.begin(), known.end(), std::back_inserter(versions),
                 [requested](int version) { return version <= requested; });
    return versions;
}

// Builds the list without its closing None, so that the caller can still add attributes; whoever
// passes it to GLX has to append None.
std::vector<int> contextAttributes(const ContextRequest& request, int version, bool profiles, bool robustness)
{
    // Undoes the two-digit form: 46 gives major 4 and minor 6.
    std::vector<int> attributes{GLX_CONTEXT_MAJOR_VERSION_ARB, version / 10, GLX_CONTEXT_MINOR_VERSION_ARB,
                                version % 10};
    // For OpenGL ES the profile mask alone selects the API, and none of the flags below are added.
    if (request.openGles) {
        attributes.insert(attributes.end(), {GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_ES2_PROFILE_BIT_EXT});
        return attributes;
    }
    // Profiles exist from OpenGL 3.2 on, and the attribute is known only with its extension; for
    // 3.1 and below the mask is left out.
    if (version >= 32 && profiles)
        attributes.insert(attributes.end(),
                          {GLX_CONTEXT_PROFILE_MASK_ARB, request.coreProfile
                                                             ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB
                                                             : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB});
    int flags = 0;
    // Set whenever the extension is there, whether or not the request wants reset notification;
    // createContext() adds that strategy separately.
    if (robustness)
        flags |= GLX_CONTEXT_ROBUST_ACCESS_BIT_ARB;
    if (request.debugContext)
        flags |= GLX_CONTEXT_DEBUG_BIT_ARB;
    // Forward compatibility is defined from 3.0 on, so a request without deprecated functions sets
    // the flag for 30 but not for 21.
    if (version >= 30 && !request.deprecatedFunctions)
        flags |= GLX_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB;
    if (flags != 0)
        attributes.insert(attributes.end(), {GLX_CONTEXT_FLAGS_ARB, flags});
    return attributes;
}

// A context of the request as Qt's GLX integration makes it; null where none can be made.
GLXContext createContext(const Glx& glx, Display* display, int screen, GLXFBConfig config,
                         const ContextRequest& request)
{
    const char* extensions = glx.queryExtensionsString(display, screen);
    // The extension string decides, not the pointer: glXGetProcAddressARB may return a non-null
    // address even for a function the driver does not support.
    const auto createAttribs = hasExtension(extensions, "GLX_ARB_create_context")
                                   ? reinterpret_cast<Glx::CreateContextAttribs>(glx.getProcAddress(
                                         reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")))
                                   : nullptr;
    const bool profiles = hasExtension(extensions, "GLX_ARB_create_context_profile");
    const bool robustness = hasExtension(extensions, "GLX_ARB_create_context_robustness");
    GLXContext context = nullptr;
    if (createAttribs &&
        (!request.openGles || (profiles && hasExtension(extensions, "GLX_EXT_create_context_es2_profile")))) {
        ContextRequest asked = request;
        // These options are dropped for OpenGL ES on a copy, leaving the caller's request alone.
        // Clearing resetNotification also skips the reset attempt in the loop.
        if (asked.openGles)
            asked.debugContext = asked.deprecatedFunctions = asked.resetNotification = false;
        // Runs from the highest version down and returns the first context made, so context is
        // null at the start of each round.
        for (const int version : versionsToTry(asked)) {
            std::vector<int> attributes = contextAttributes(asked, version, profiles, robustness);
            // The same version is tried with the reset strategy and then without it before the
            // loop goes lower: losing the notification is preferred to losing a version.
            if (robustness && asked.resetNotification) {
                std::vector<int> withReset = attributes;
                withReset.insert(withReset.end(), {GLX_CONTEXT_RESET_NOTIFICATION_STRATEGY_ARB,
                                                   GLX_LOSE_CONTEXT_ON_RESET_ARB, None});
                context = createAttribs(display, config, nullptr, True, withReset.data());
            }
            if (!context) {
                // Appended only now, since withReset was copied from the open list and carries its
                // own None.
                attributes.push_back(None);
                context = createAttribs(display, config, nullptr, True, attributes.data());
            }
            if (context)
                return context;
        }
    }
    if (request.openGles)
        return nullptr; // OpenGL ES needs glXCreateContextAttribsARB
    // The older call takes no version. A desktop request ends here when the extension is missing,
    // when each version failed, or when the list was empty, as for 1.5.
    return glx.createNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
}

// One context of the request, made current on a pbuffer, asked and destroyed with it.
std::optional<OglInfo> askContext(const Xlib& xlib, const Glx& glx, Display* display,
                                  const ContextRequest& request)
{
    const int screen = xlib.defaultScreen(display);
    const GLXFBConfig config = chooseConfig(xlib, glx, display, screen, request);
    if (!config)
        return std::nullopt;
    // Nothing is drawn; the pbuffer exists only because a context needs a drawable to become
    // current, so one pixel is enough.
    const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
    const GLXPbuffer pbuffer = glx.createPbuffer(display, config, pbufferAttributes);
    if (!pbuffer)
        return std::nullopt;
    std::optional<OglInfo> answer;
    // The nesting mirrors the cleanup: a context that cannot be made current is still destroyed,
    // and the pbuffer goes in either case.
    if (const GLXContext context = createContext(glx, display, screen, config, request)) {
        if (glx.makeContextCurrent(display, pbuffer, pbuffer, context)) {
            const FunctionLookup lookup = glx.lookup();
            answer = readCurrentContext(lookup);
            // Deriving and describing query the driver through the lookup, so both have to happen
            // while the context is still current. They also need an answer to fill in, which
            // readCurrentContext() may not give.
            if (answer) {
                deriveAsQt(lookup, request, EsProfile::NoProfile, *answer);
                answer->setDevice(describeGlxDevice(lookup, display, context));
            }
            // Released before it is destroyed, because GLX puts off destroying a context that is
            // still current; this also leaves the calling thread without one.
            glx.makeContextCurrent(display, None, None, nullptr);
        }
        glx.destroyContext(display, context);
    }
    glx.destroyPbuffer(display, pbuffer);
    return answer;
}

// The probe's own connection, closed when the probe ends.
class OwnConnection
{
public:
    // A failed open leaves m_display null, which the caller has to check. No deadline applies
    // here, so the greeting must come before it.
    OwnConnection(const Xlib& xlib, const std::string& name)
        : m_xlib(xlib), m_display(xlib.openDisplay(name.c_str()))
    {}
    ~OwnConnection()
    {
        if (m_display)
            m_xlib.closeDisplay(m_display);
    }
    // Two copies would close the same display twice.
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    Display* display() const { return m_display; }

private:
    // Refers to the static table of Xlib::get(), which outlives the connection.
    const Xlib& m_xlib;
    Display* m_display = nullptr;
};

// Whether the X server behind a display name answers a connection's greeting in time.
enum class Greeting { Answered, Silent, Stopped, Unknown };

// How often a wait looks at the stop flag.
constexpr std::chrono::milliseconds stopCheckInterval{25};

// Owns one descriptor and closes it on each way out of the scope. Non-blocking, so that connecting
// and sending return at once and the waiting is left to waitFor(); close-on-exec keeps it out of
// programs the host starts.
class Socket
{
public:
    // On failure the descriptor is -1; the caller checks fd() before using it.
    explicit Socket(int domain) : m_fd(::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Waits until the descriptor has the events, the deadline passes or stop is set.
Greeting waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline,
                 const std::atomic<bool>& stop)
{
    for (;;) {
        // Looked at before the deadline and before polling, so a set flag wins even over a reply
        // that has already arrived.
        if (stop.load())
            return Greeting::Stopped;
        // Computed anew in each round from a steady clock, so interrupted waits do not extend the
        // total. It rounds down to whole milliseconds: with 0.6 ms left the wait is over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Greeting::Silent;
        pollfd entry{fd, events, 0};
        // Sleeps in slices so that stop is noticed within about 25 ms: with 60 ms left and nothing
        // happening, the waits are about 25, 25 and 10.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, stopCheckInterval).count()));
        if (ready > 0)
            return Greeting::Answered; // readable, writable, closed or failed: not silent
        // An interrupted poll, like a slice that ran out, goes round again; other errors tell
        // nothing about the server.
        if (ready < 0 && errno != EINTR)
            return Greeting::Unknown;
    }
}

// A connection, made without blocking; Unknown when it is refused (Xlib then says so itself).
Greeting connectWithin(int fd, const sockaddr* address, socklen_t length,
                       std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& stop)
{
    if (::connect(fd, address, length) == 0)
        return Greeting::Answered;
    // Any other error, such as a refused connection or a missing socket file, fails at once and
    // lets greetServer() try its next address.
    if (errno != EINPROGRESS && errno != EAGAIN)
        return Greeting::Unknown;
    const Greeting connected = waitFor(fd, POLLOUT, deadline, stop);
    if (connected != Greeting::Answered)
        return connected;
    // A socket also becomes writable when its pending connection has failed, so the outcome is
    // read from SO_ERROR: 0 means connected.
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 ? Greeting::Answered
                                                                                    : Greeting::Unknown;
}

// libXau's entry of an authority file, as libxcb looks it up for a local display.
struct XauEntry
{
    // The order and types of the fields must match libXau's own struct, since the library
    // allocates and fills the entry and this code reads it through the pointer.
    unsigned short family;
    unsigned short addressLength;
    // The byte fields are counted by the length before them and need not end in a zero, so they
    // must not be read as C strings.
    char* address;
    unsigned short numberLength;
    char* number;
    unsigned short nameLength;
    char* name;
    unsigned short dataLength;
    char* data;
};

// The connection setup X11 begins with, with the cookie libxcb would send for the display, so
// that the server neither refuses nor logs the greeting.
std::vector<unsigned char> setupRequest(const std::string& number)
{
    // The fixed 12 bytes: 'l' announces little-endian numbers, then follow protocol 11.0 and the
    // lengths of the cookie's name and data, which stay 0 when no cookie is found. The early
    // returns below send this form.
    std::vector<unsigned char> setup{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    using BestAuth = XauEntry* (*)(unsigned int, unsigned int, const char*, unsigned int, const char*, int,
                                   char**, const int*);
    using Dispose = void (*)(XauEntry*);
    void* xau = residentLibrary("libXau.so.6");
    const auto bestAuth = xau ? symbol<BestAuth>(xau, "XauGetBestAuthByAddr") : nullptr;
    const auto dispose = xau ? symbol<Dispose>(xau, "XauDisposeAuth") : nullptr;
    // Zeroed and filled to at most 255 bytes, so strlen() finds an end even where a long host name
    // is cut off.
    char host[256] = {};
    if (!bestAuth || !dispose || ::gethostname(host, sizeof host - 1) != 0)
        return setup;
    char cookieName[] = "MIT-MAGIC-COOKIE-1";
    char* names[] = {cookieName};
    // The length leaves out the terminating zero: 18 for this name.
    const int nameLengths[] = {static_cast<int>(sizeof cookieName - 1)};
    constexpr unsigned int familyLocal = 256;
    // Asks for the entry of this host and display number, accepting only the one cookie type named
    // here.
    XauEntry* entry =
        bestAuth(familyLocal, static_cast<unsigned int>(std::strlen(host)), host,
                 static_cast<unsigned int>(number.size()), number.data(), 1, names, nameLengths);
    if (!entry)
        return setup;
    // X11 pads each field to a multiple of 4 bytes. The header is 12 long, so rounding the whole
    // size pads the field: an 18-byte name takes it to 30, then 32, and 16 bytes of data to 48.
    const auto append = [&setup](const char* bytes, std::size_t length) {
        setup.insert(setup.end(), bytes, bytes + length);
        setup.resize((setup.size() + 3) / 4 * 4, 0);
    };
    // Written low byte first, to match the 'l' at the start, and without the padding: 18 becomes
    // 0x12, 0x00.
    setup[6] = static_cast<unsigned char>(entry->nameLength & 0xff);
    setup[7] = static_cast<unsigned char>(entry->nameLength >> 8);
    setup[8] = static_cast<unsigned char>(entry->dataLength & 0xff);
    setup[9] = static_cast<unsigned char>(entry->dataLength >> 8);
    append(entry->name, entry->nameLength);
    append(entry->data, entry->dataLength);
    // Only after both fields are copied, as this frees the bytes they point to.
    dispose(entry);
    return setup;
}

// Sends the connection setup and waits for the first byte of the server's reply (a refusal is an
// answer too).
Greeting greet(int fd, const std::string& number, std::chrono::steady_clock::time_point deadline,
               const std::atomic<bool>& stop)
{
    const std::vector<unsigned char> setup = setupRequest(number);
    // The request is short, so anything but a complete send counts as a failure and is not
    // resumed. MSG_NOSIGNAL keeps a server that has just closed from ending the host with SIGPIPE.
    if (::send(fd, setup.data(), setup.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(setup.size()))
        return Greeting::Unknown;
    return waitFor(fd, POLLIN, deadline, stop);
}

// The server of a display name as libxcb reaches it on a local socket: "[unix]:N[.S]" (Linux's
// abstract socket first) or a path ending in ":N". Other names are Unknown.
Greeting greetServer(const std::string& displayName, std::chrono::steady_clock::time_point deadline,
                     const std::atomic<bool>& stop)
{
    std::string name = displayName;
    if (name.rfind("unix/", 0) == 0)
        name.erase(0, 5);
    // The last colon separates the display number, so a socket path may contain colons of its own.
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos)
        return Greeting::Unknown;
    const std::string host = name.substr(0, colon);
    std::string number = name.substr(colon + 1);
    // Drops the screen: ":0.1" gives host "" and number "0". Without a dot find() returns npos and
    // the number stays whole.
    number = number.substr(0, number.find('.'));
    // Rejects ":" and ":abc" before the number becomes part of a socket path.
    if (number.empty() || number.size() > 5 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Greeting::Unknown;
    const bool socketPath = !host.empty() && host.front() == '/';
    if (host.empty() || host == "unix" || socketPath) {
        // Display 0 gives /tmp/.X11-unix/X0; a path is taken as the part before the last colon.
        const std::string path = socketPath ? host : "/tmp/.X11-unix/X" + number;
        for (const bool abstract : {true, false}) {
            if (abstract && socketPath)
                continue;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The extra byte is the leading zero of an abstract name or the closing zero of a file
            // path; a path that does not fit is given up, not cut.
            if (path.size() + 1 >= sizeof address.sun_path)
                return Greeting::Unknown;
            // An abstract name starts after a zero byte, which the zeroed address already
            // provides.
            std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
            // An abstract name is exactly as long as this length says, so trailing zeros would
            // name another socket. For X0, with 17 characters of path, the length on Linux is 2 +
            // 17 + 1 = 20 abstract and 19 as a file.
            const socklen_t length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
            // A fresh socket for each address; the previous one is closed when its round ends.
            const Socket socket(AF_UNIX);
            if (socket.fd() < 0)
                return Greeting::Unknown;
            const Greeting connected = connectWithin(socket.fd(), reinterpret_cast<const sockaddr*>(&address),
                                                     length, deadline, stop);
            if (connected == Greeting::Unknown)
                continue; // nothing listens there: the next way
            // Silent and Stopped end the search here: the next address would only spend the same
            // deadline again.
            return connected == Greeting::Answered ? greet(socket.fd(), number, deadline, stop) : connected;
        }
        return Greeting::Unknown;
    }
    // Over TCP (an SSH forwarding among others) the cookie is another's to choose, and a greeting
    // without it would be refused and reported: the query's own bound covers that way.
    return Greeting::Unknown;
}

// Declared ahead because probeX11OnOwnConnection() calls it before its definition.
std::optional<OglInfo> probeOnOwnConnection(const std::string& displayName,
                                            const ContextRequest& defaultContext,
                                            const ContextRequest& coreRetry);

} // namespace

X11Greeting greetX11Server(const std::string& displayName, std::chrono::steady_clock::time_point deadline,
                           const std::atomic<bool>& stop)
{
    // Such names are not greeted at all. Answered only means there is no silence to report; the
    // probe turns them away by its own check.
    if (displayName.empty() || displayName.size() > longestDisplayName)
        return X11Greeting::Answered;
    // Unknown joins Answered, so that only a server seen to stay silent holds the caller back.
    switch (greetServer(displayName, deadline, stop)) {
    case Greeting::Silent:
        return X11Greeting::Silent;
    case Greeting::Stopped:
        return X11Greeting::Stopped;
    case Greeting::Answered:
    case Greeting::Unknown:
        break;
    }
    return X11Greeting::Answered;
}

X11ProbeAnswer probeX11OnOwnConnection(const std::string& displayName, const ContextRequest& defaultContext,
                                       const ContextRequest& coreRetry,
                                       std::chrono::steady_clock::time_point deadline,
                                       const std::atomic<bool>& stop)
{
    if (displayName.empty() || displayName.size() > longestDisplayName)
        return {};
    switch (greetX11Server(displayName, deadline, stop)) {
    case X11Greeting::Silent:
        // The one case that sets serverSilent, which tells the caller not to try Qt's connection
        // either.
        return {std::nullopt, true};
    case X11Greeting::Stopped:
        return {};
    case X11Greeting::Answered:
        break;
    }
    // Reached only after the greeting has ended and its socket is closed, because from here on
    // Xlib waits without a deadline.
    return {probeOnOwnConnection(displayName, defaultContext, coreRetry), false};
}

namespace {

std::optional<OglInfo> probeOnOwnConnection(const std::string& displayName,
                                            const ContextRequest& defaultContext,
                                            const ContextRequest& coreRetry)
{
    const Xlib& xlib = Xlib::get();
    const Glx& glx = Glx::get();
    // Checked before any X call, as the code below uses the pointers untested.
    if (!xlib.usable() || !glx.usable())
        return std::nullopt;
    // Declared first, so that it pins the driver before the connection goes and unloads it.
    const DriverResidence driver;
    const OwnConnection own(xlib, displayName);
    Display* display = own.display();
    // Filled in by glXQueryVersion below: 1.2 is turned away, while 1.3, 1.4 and 2.0 pass.
    int major = 0;
    int minor = 0;
    // Framebuffer configurations and pbuffers are GLX 1.3's.
    if (!display || !glx.queryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3))
        return std::nullopt;

    std::optional<OglInfo> info = askContext(xlib, glx, display, defaultContext);
    if (!info)
        return std::nullopt;
    // The second context is made only if withCoreRetry() calls the lambda. It uses the same
    // connection, which stays open until this function returns.
    return withCoreRetry(std::move(*info), [&] { return askContext(xlib, glx, display, coreRetry); });
}

} // namespace

} // namespace Norvane::Ogl::detail
