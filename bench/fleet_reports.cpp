// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Writes N reports of `opengl-check check --json` as JSON Lines to standard output, shaped like a
// real fleet's: every key of a real report (about 2.7 KB each, the call stack included), with a
// GPU, a driver and a renderer drawn from a catalogue of real renderer strings and their LLVM,
// DRM and kernel versions, most machines on a few popular models and a long tail; situations and
// outcomes in the proportions a support team sees; 1 % of the reports sent twice. Deterministic
// for a seed. With --incidents FILE K, also writes K renderer strings of misbehaving machines
// (drawn from a dozen models) for `fleet propose`.
//   fleet_reports N [--seed S] [--incidents FILE K] > reports.jsonl

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// One catalogue row: a renderer string with placeholders and the GPU data reported beside it.
// Empty strings for the ids, vendor and driver mark a renderer without a PCI GPU, such as
// llvmpipe; its report gets an empty gpus list and null ids.
struct Model
{
    // Spliced into the JSON without escaping, so a new row must contain no double quote or
    // backslash. A percent sign followed by another character is read as a placeholder.
    const char* renderer; // %L LLVM, %D DRM, %K kernel
    const char* vendorId;
    const char* deviceId;
    const char* vendor;
    const char* driver;
    // True for the rows that use the proprietary driver, which alone report a driver version drawn
    // from nvidiaVersions; the nouveau rows are false and report null.
    bool nvidia;
};

// The order is part of the data: modelIndex() weights a row by its position, and badModels refers
// to rows by index. Inserting, removing or moving a row changes the model popularity and shifts
// which models count as misbehaving, so badModels has to be adjusted with it.
const Model models[] = {
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "8086", "5917", "Intel", "i915", false},
    {"Mesa Intel(R) UHD Graphics 630 (CFL GT2)", "8086", "3e92", "Intel", "i915", false},
    {"Mesa Intel(R) Xe Graphics (TGL GT2)", "8086", "9a49", "Intel", "i915", false},
    {"Mesa Intel(R) HD Graphics 520 (SKL GT2)", "8086", "1916", "Intel", "i915", false},
    {"Mesa Intel(R) HD Graphics 4000 (IVB GT2)", "8086", "0166", "Intel", "i915", false},
    {"Mesa Intel(R) HD Graphics 3000 (SNB GT2)", "8086", "0126", "Intel", "i915", false},
    {"Mesa Intel(R) HD Graphics 2000 (SNB GT1)", "8086", "0102", "Intel", "i915", false},
    {"Mesa Intel(R) Graphics (ADL GT2)", "8086", "46a6", "Intel", "i915", false},
    {"Mesa Intel(R) UHD Graphics (CML GT2)", "8086", "9bc4", "Intel", "i915", false},
    {"AMD Radeon RX 580 Series (polaris10, LLVM %L, DRM %D, %K)", "1002", "67df", "AMD", "amdgpu", false},
    {"AMD Radeon RX 6600 (navi23, LLVM %L, DRM %D, %K)", "1002", "73ff", "AMD", "amdgpu", false},
    {"AMD Radeon Graphics (renoir, LLVM %L, DRM %D, %K)", "1002", "1636", "AMD", "amdgpu", false},
    {"AMD Radeon Vega 8 Graphics (raven, LLVM %L, DRM %D, %K)", "1002", "15dd", "AMD", "amdgpu", false},
    {"AMD Radeon RX 7900 XTX (gfx1100, LLVM %L, DRM %D, %K)", "1002", "744c", "AMD", "amdgpu", false},
    {"AMD Radeon HD 7700 Series (verde, LLVM %L, DRM %D, %K)", "1002", "683d", "AMD", "radeon", false},
    {"AMD Radeon HD 6450 (CAICOS, DRM %D, %K, LLVM %L)", "1002", "6779", "AMD", "radeon", false},
    {"AMD RS880 (DRM %D, %K, LLVM %L)", "1002", "9712", "AMD", "radeon", false},
    {"AMD TURKS (DRM %D, %K, LLVM %L)", "1002", "6741", "AMD", "radeon", false},
    {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "10de", "1c03", "NVIDIA", "nvidia", true},
    {"NVIDIA GeForce RTX 3060/PCIe/SSE2", "10de", "2503", "NVIDIA", "nvidia", true},
    {"NVIDIA GeForce RTX 4070/PCIe/SSE2", "10de", "2786", "NVIDIA", "nvidia", true},
    {"NVIDIA GeForce GT 710/PCIe/SSE2", "10de", "128b", "NVIDIA", "nvidia", true},
    {"NVIDIA GeForce GTX 750 Ti/PCIe/SSE2", "10de", "1380", "NVIDIA", "nvidia", true},
    {"NVIDIA GeForce 210/PCIe/SSE2", "10de", "0a65", "NVIDIA", "nvidia", true},
    {"NVIDIA GeForce 8800 GT/PCIe/SSE2", "10de", "0611", "NVIDIA", "nvidia", true},
    {"NVIDIA Quadro P1000/PCIe/SSE2", "10de", "1cb1", "NVIDIA", "nvidia", true},
    {"NV136", "10de", "1c82", "NVIDIA", "nouveau", false},
    {"NVE7", "10de", "0fc6", "NVIDIA", "nouveau", false},
    {"NVA8", "10de", "0a65", "NVIDIA", "nouveau", false},
    {"llvmpipe (LLVM %L, 256 bits)", "", "", "", "", false},
    {"llvmpipe (LLVM %L, 128 bits)", "", "", "", "", false},
    {"virgl (Mesa Intel(R) UHD Graphics 620 (KBL GT2))", "1af4", "1050", "Red Hat", "virtio-pci", false},
    {"SVGA3D; build: RELEASE;  LLVM;", "15ad", "0405", "VMware", "vmwgfx", false},
    {"zink Vulkan 1.3(NVIDIA GeForce RTX 3060 (NVIDIA_PROPRIETARY))", "10de", "2503", "NVIDIA", "nvidia",
     true},
    {"D3D12 (Intel(R) UHD Graphics 620)", "", "", "", "", false},
};
// Counted from the array, so that the weights in modelIndex() follow when rows are added.
constexpr int modelCount = int(sizeof models / sizeof models[0]);
// The models of the incidents: old GPUs whose drivers misbehave.
const int badModels[] = {4, 5, 6, 15, 16, 17, 21, 23, 24, 27, 28, 32};

// The version pools below are drawn from uniformly. Changing the length of one changes the output
// for an existing seed, because pick() reduces the random number modulo the length.
const char* llvm[] = {"11.0.1", "13.0.1", "14.0.6", "15.0.6", "15.0.7", "16.0.6", "17.0.6"};
const char* drm[] = {"3.40", "3.42", "3.49", "3.54", "3.57"};
const char* kernels[] = {"5.10.0-28-amd64",  "6.1.0-18-amd64", "6.1.0-28-amd64",   "6.5.0-1-amd64",
                         "6.8.0-45-generic", "6.6.6-arch1-1",  "5.15.0-91-generic"};
const char* nvidiaVersions[] = {"470.223.02", "525.147.05", "535.104.05", "550.54.14"};
const char* mesaVersions[] = {"20.3.5", "22.3.6", "23.2.1", "24.0.5"};

// Takes one number from the generator per call and returns a reference into the array. N is
// deduced from the argument, so only real arrays work here, not pointers, and an index past the
// end cannot arise.
template <typename T, size_t N> const T& pick(std::mt19937_64& random, const T (&items)[N])
{
    return items[random() % N];
}

// Copies the template and replaces each placeholder with a fresh draw, left to right. "AMD RS880
// (DRM %D, %K, LLVM %L)" can become "AMD RS880 (DRM 3.42, 6.1.0-18-amd64, LLVM 15.0.6)". Templates
// without placeholders take nothing from the generator.
std::string rendererOf(const Model& model, std::mt19937_64& random)
{
    std::string text;
    for (const char* c = model.renderer; *c; ++c) {
        // The second test keeps a lone percent sign at the end of the string from being read
        // together with the terminator; it is copied as it stands.
        if (c[0] == '%' && c[1]) {
            ++c;
            // Every letter other than L and D falls through to a kernel version, so a new
            // placeholder needs its own case before the last one.
            text += *c == 'L' ? pick(random, llvm) : *c == 'D' ? pick(random, drm) : pick(random, kernels);
        } else {
            text += *c;
        }
    }
    return text;
}

// Most machines on a few models, a long tail on the rest (about Zipf's law).
int modelIndex(std::mt19937_64& random)
{
    // Weight 1/(i+1) for row i: 1, 0.5, 0.33 and so on down to 1/35. They add up to about 4.15, so
    // the first row gets about 24 % of the machines and the last about 0.7 %.
    static std::vector<double> weights = [] {
        std::vector<double> w;
        for (int i = 0; i < modelCount; ++i)
            w.push_back(1.0 / (i + 1));
        return w;
    }();
    // Built once, on the first call, from the weights above, which must therefore be declared
    // first. The distribution normalises them itself, so they need not add up to 1.
    static std::discrete_distribution<int> distribution(weights.begin(), weights.end());
    return distribution(random);
}

// Formats 128 random bits as a version 4 UUID: the fixed 4 is the version, and the 0x8000 with the
// 0x3fff mask sets the variant, so six of the bits are overwritten. For a = 0123456789abcdef and b
// = fedcba9876543210 (hex) the result is 01234567-89ab-4def-bedc-ba9876543210.
void appendId(std::string& out, std::uint64_t a, std::uint64_t b)
{
    // The id takes 36 characters and the terminator.
    char id[40];
    std::snprintf(id, sizeof id, "%08x-%04x-4%03x-%04x-%012llx", unsigned(a >> 32),
                  unsigned(a >> 16) & 0xffff, unsigned(a) & 0xfff, unsigned(0x8000 | (b >> 48 & 0x3fff)),
                  static_cast<unsigned long long>(b & 0xffffffffffffULL));
    out += id;
}

// One kind of report. appendReport() recognises "blocked" and "failed" by their first letter
// alone, so a new situation must not begin with b, nor a new outcome with f, unless it is to be
// treated the same way.
struct Situation
{
    const char* situation;
    const char* cause; // "null" or a quoted key
    const char* outcome;
    // The weights add up to 1000, so each reads as a share per thousand: 40 means 4 % of the
    // reports.
    int weight;
};
const Situation situations[] = {
    {"passed", "null", "success", 800},
    {"blocked", "\"problematic-driver\"", "failed", 40},
    {"software-no-gpu", "null", "success", 50},
    {"software-offload", "null", "success", 30},
    {"version", "\"unsupported-opengl-version\"", "failed", 30},
    {"environment", "\"unknown-opengl-error\"", "failed", 20},
    {"remote-session", "\"unknown-opengl-error\"", "failed", 15},
    {"no-display", "\"unknown-opengl-error\"", "failed", 10},
    {"display-unavailable", "null", "error", 5},
};

// Appends one report as a single line of JSON. Its varying values come from the arguments and from
// the generator, in a fixed order of draws: adding or moving a draw changes the later values of
// the report, but not other reports, because main() gives each its own generator.
void appendReport(std::string& out, std::mt19937_64& random, std::uint64_t idA, std::uint64_t idB,
                  const Model& model, const std::string& renderer)
{
    // Built once from the table and shared by all calls; the choice itself depends on the
    // generator passed in.
    static std::discrete_distribution<int> situationOf = [] {
        std::vector<int> w;
        for (const Situation& s : situations)
            w.push_back(s.weight);
        return std::discrete_distribution<int>(w.begin(), w.end());
    }();
    const Situation& s = situations[situationOf(random)];
    // A blocked report has to be strict, since only strict reports carry a block list with the
    // matched entry. Of the others about a third are strict. The short circuit means that a
    // blocked report takes no draw here.
    const bool strict = s.situation[0] == 'b' || random() % 3 == 0;
    const char* driverVersion = model.nvidia ? pick(random, nvidiaVersions) : nullptr;
    // Drawn once and written twice, in the probe's version string and as the context device's
    // driver version, so that the two agree.
    const char* mesa = pick(random, mesaVersions);
    // At most five digits, to fit the %05u in the paths. Kept in a variable because the settings
    // file and both block list paths must name the same user.
    const unsigned user = unsigned(random() % 100000);
    char buffer[256];
    out += "{\"schemaVersion\":5,\"tool\":{\"name\":\"opengl-check\",\"version\":\"1.1.0\","
           "\"libraryVersion\":\"1.1.0\"},"
           "\"time\":\"2026-12-2";
    // Modulo 9 gives the days 20 to 28; the hour below is 10 to 19 and the minute 40 to 49, so the
    // digits always form a valid time.
    out += char('0' + random() % 9);
    out += "T1";
    out += char('0' + random() % 10);
    out += ":4";
    out += char('0' + random() % 10);
    out += ":07Z\",\"system\":{\"qtRuntimeVersion\":\"5.15.8\",\"qtBuildVersion\":\"5.15.8\",\"os\":\"Debian "
           "GNU/Linux 12 "
           "(bookworm)\",\"kernel\":\"linux ";
    out += pick(random, kernels);
    out +=
        "\",\"cpuArchitecture\":\"x86_64\",\"qtPlatform\":\"xcb\",\"sessionType\":\"x11\",\"display\":\":0\","
        "\"waylandDisplay\":null,\"openglEnvironment\":{},\"qtPlatformChosenByTool\":false},";
    out += strict ? "\"strategy\":\"strict\"," : "\"strategy\":\"tolerant\",";
    std::snprintf(
        buffer, sizeof buffer,
        "\"proxySetting\":\"none\",\"server\":\"http://download.norvane.com\",\"settingsFile\":\"/home/"
        "user%05u/.config/Norvane/Quellara/settings.ini\",",
        user);
    out += buffer;
    out +=
        "\"sysfsRoot\":\"/"
        "sys\",\"sysfsRootFromEnvironment\":false,\"readOnlyCopies\":null,\"readOnlyCacheNotCopied\":"
        "null,\"probe\":{\"ok\":true,\"error\":null,\"majorVersion\":4,\"minorVersion\":6,\"version\":\"4.6 "
        "(Compatibility Profile) Mesa ";
    out += mesa;
    out += "\",\"renderer\":\"";
    out += renderer;
    out += "\",\"vendor\":\"";
    // Renderers without a GPU vendor still need a GL vendor string, so the empty one is replaced.
    out += model.vendor[0] ? model.vendor : "Mesa";
    out += "\",\"profile\":\"compatibility\",\"attempt\":\"default\",\"glslVersion\":\"4.60\","
           "\"extensionCount\":";
    out += std::to_string(200 + random() % 200);
    out += ",\"softwareRasterizer\":false,\"softwareRasterizerSource\":null},\"gpus\":[";
    // Without a PCI id the list stays empty. The context device below tests the same field, so its
    // "gpu" is null exactly when there is no card0 to refer to.
    if (model.vendorId[0]) {
        out += "{\"card\":\"card0\",\"bus\":\"pci\",\"slot\":\"0000:01:00.0\",\"vendorId\":\"";
        out += model.vendorId;
        out += "\",\"deviceId\":\"";
        out += model.deviceId;
        out += "\",\"vendor\":\"";
        out += model.vendor;
        out += "\",\"driver\":\"";
        out += model.driver;
        out += "\",\"driverVersion\":";
        // The quotes are added here and not in the surrounding text, because a missing version
        // must be a bare null and not the string "null".
        out += driverVersion ? std::string("\"") + driverVersion + "\"" : std::string("null");
        out += ",\"bootGpu\":true,\"canAccelerate\":true}";
    }
    out += "],\"contextDevice\":{\"source\":\"GLX_MESA_query_renderer\",\"vendorId\":";
    out += model.vendorId[0] ? std::string("\"") + model.vendorId + "\"" : std::string("null");
    out += ",\"deviceId\":";
    out += model.deviceId[0] ? std::string("\"") + model.deviceId + "\"" : std::string("null");
    out += ",\"vendor\":null,\"gpu\":";
    out += model.vendorId[0] ? "\"card0\"" : "null";
    out += ",\"videoMemoryMiB\":4096,\"accelerated\":true,\"driverVersion\":\"";
    out += mesa;
    out +=
        "\",\"coreProfileVersion\":\"4.6\",\"compatibilityProfileVersion\":\"4.6\",\"drmDeviceFile\":null},"
        "\"directRendering\":true,\"glIntegration\":\"xcb_glx\",\"xServerHasGlx\":true,\"xwayland\":false,"
        "\"driverLoaderMessages\":[],\"driverLibraries\":{\"glxVendors\":[\"mesa\"],\"mesaDrivers\":["
        "\"iris\","
        "\"radeonsi\",\"swrast\"],\"missingMesaDrivers\":[],\"searchedDirectories\":[\"/usr/lib/"
        "x86_64-linux-gnu\","
        "\"/usr/lib64\",\"/usr/lib\"]},\"remoteSession\":false,\"remoteSessionKind\":null,\"sandbox\":null,"
        "\"sandboxApp\":null,\"conclusion\":{\"situation\":\"";
    out += s.situation;
    out +=
        "\",\"sentence\":\"The check ran on this machine's GPU and its driver; the renderer in use is the "
        "one the "
        "application will get.\",\"nextStep\":\"Nothing to do: the application can start on this machine's "
        "OpenGL.\",\"tryVariables\":[],\"unsetVariables\":[]},\"blockList\":";
    const bool blocked = s.situation[0] == 'b';
    if (strict) {
        // The entry count goes with the match: 12 entries when the renderer is blocked, 11 when
        // not, as if the list had gained the matching entry.
        std::snprintf(
            buffer, sizeof buffer,
            "{\"url\":\"http://download.norvane.com/dl/support/DevicesList\",\"source\":\"cache\",\"path\":"
            "\"/home/user%05u/.local/share/Norvane/Quellara/DevicesList\",\"entries\":%d,",
            user, blocked ? 12 : 11);
        out += buffer;
        out += blocked ? "\"matchedEntry\":\"GeForce 210\",\"matchedLine\":3,"
                       : "\"matchedEntry\":null,\"matchedLine\":null,";
        std::snprintf(buffer, sizeof buffer,
                      "\"cacheUpdated\":true,\"cachePath\":\"/home/user%05u/.local/share/Norvane/Quellara/"
                      "DevicesList\",\"cacheAgeSeconds\":0,",
                      user);
        out += buffer;
        // The two closing braces end the download object and the block list object opened above,
        // so this has to stay the last piece of the strict branch.
        out += "\"download\":{\"verdict\":\"taken\",\"verdictText\":\"taken\",\"httpStatus\":200,"
               "\"reasonPhrase\":\"OK\","
               "\"bytesReceived\":171,\"error\":null,\"route\":\"direct\",\"proxy\":null,\"tls\":false}}";
    } else {
        out += "null";
    }
    out += ",\"failureCount\":{\"before\":0,\"after\":0},\"noticeRequestWithdrawn\":false,\"dialog\":null,"
           "\"cause\":";
    // Inserted without quotes, because the table already holds either null or a quoted key.
    out += s.cause;
    out += ",\"outcome\":\"";
    out += s.outcome;
    out += "\",\"logLine\":";
    const bool failed = s.outcome[0] == 'f';
    out += failed ? "\"Failed to initialize OpenGL. Reason=''. Failure count=0\"" : "null";
    out += ",\"exception\":";
    // The double backslashes leave an escaped \n in the JSON. A real line break here would split
    // the report over several lines and break the JSON Lines format.
    out += failed
               ? "\"OpenGL initialization failed\\n 0# ?? in "
                 "/usr/lib/x86_64-linux-gnu/libOpenglSwitcherAPI.so.2 "
                 "(0x2051e, build-id 4984a479c31a5179b4b63ccb1114c8d18f8a9e64)\\n 1# ?? in "
                 "/usr/lib/x86_64-linux-gnu/libOpenglSwitcherAPI.so.2 (0x1e0d0, build-id "
                 "4984a479c31a5179b4b63ccb1114c8d18f8a9e64)\\n 2# ?? in /usr/bin/quellara (0x2c1c0, build-id "
                 "2ae01b76ceb5df047b60ad1b55a271f1d8f1f5ee)\\n\""
               : "null";
    out += ",\"error\":null,\"fleet\":{\"reportId\":\"";
    appendId(out, idA, idB);
    out += "\",\"application\":\"Norvane/Quellara\",\"applicationGiven\":true,\"probeAnswer\":\"real\","
           "\"blockListSha256\":";
    // Two fixed hashes, one for each of the two lists above: blocked reports share one, the other
    // strict reports share the other. Tolerant reports read no list and have null.
    out += strict ? (blocked ? "\"5f2b9c0e3b1d4a7c8e6f0a1b2c3d4e5f60718293a4b5c6d7e8f9012345678901\""
                             : "\"0c9a8b7d6e5f4a3b2c1d0e9f8a7b6c5d4e3f2a1b0c9d8e7f6a5b4c3d2e1f0a9b\"")
                  : "null";
    out += ",\"blockListStoredAt\":";
    out += strict ? "\"2026-12-20T10:00:00Z\"" : "null";
    out += ",\"osId\":\"debian\",\"osVersionId\":\"12\",\"renderer\":null,\"displayFailure\":null,\"shared\":"
           "false}}\n";
}

} // namespace

// Two levels of generators: the seeded one decides the ids, the repeats and the incidents, and one
// per report, seeded from its ids, decides the contents. Returns 2 on a missing count and 1 when
// writing fails.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fleet_reports N [--seed S] [--incidents FILE K]\n");
        return 2;
    }
    // Text that is not a number gives 0, which writes no reports and still succeeds.
    const std::uint64_t count = std::strtoull(argv[1], nullptr, 10);
    std::uint64_t seed = 1;
    const char* incidentsFile = nullptr;
    std::uint64_t incidentCount = 0;
    for (int i = 2; i < argc; ++i) {
        // An option without all its values is skipped silently, like an unknown argument, and the
        // defaults stay.
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--incidents") == 0 && i + 2 < argc) {
            incidentsFile = argv[++i];
            incidentCount = std::strtoull(argv[++i], nullptr, 10);
        }
    }
    std::mt19937_64 random(seed);
    std::string out;
    // 4 MiB, filled and written in one go, so that a large fleet costs few writes and no growing
    // of the string.
    out.reserve(1 << 22);
    std::uint64_t lastA = 0, lastB = 0;
    for (std::uint64_t n = 0; n < count; ++n) {
        // The first report has nothing to repeat. A repeat always copies the report directly
        // before it, and as that may be a repeat itself, three equal lines in a row are possible.
        const bool again = n > 0 && random() % 100 == 0; // sent twice
        const std::uint64_t a = again ? lastA : random();
        const std::uint64_t b = again ? lastB : random();
        // Seeding from the ids is what makes a repeat identical: the same ids give the same model,
        // versions, time and situation, byte for byte, without keeping the previous text.
        std::mt19937_64 machine(again ? lastA ^ lastB : a ^ b); // the same machine, the same report
        const Model& model = models[modelIndex(machine)];
        // The renderer is complete before appendReport() starts, so its draws come after the
        // model's and before those of the report.
        appendReport(out, machine, a, b, model, rendererOf(model, machine));
        lastA = a;
        lastB = b;
        // Writes out while 8 KiB are still free. A report is about 2.7 KB, so the next one fits
        // into the reserved space; a report grown beyond 8 KiB would only make the string
        // reallocate.
        if (out.size() > (1 << 22) - 8192) {
            if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
                return 1;
            out.clear();
        }
    }
    // Writes the rest. The flush is checked too, since an error such as a full disk may show only
    // when the buffered data leaves the process.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return 1;
    if (incidentsFile) {
        FILE* file = std::fopen(incidentsFile, "w");
        if (!file)
            return 1;
        for (std::uint64_t n = 0; n < incidentCount; ++n) {
            // Uniform over the bad models, without the popularity weights. This generator has
            // already served the reports, so the strings depend on N as well as on the seed.
            const Model& model = models[pick(random, badModels)];
            const std::string line = rendererOf(model, random) + "\n";
            if (std::fwrite(line.data(), 1, line.size(), file) != line.size())
                return 1;
        }
        // Closing writes the remaining buffered lines, so its result is the last chance to notice
        // a failed write.
        if (std::fclose(file) != 0)
            return 1;
    }
    return 0;
}
