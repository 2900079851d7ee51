// Runs the fuzz entry without libFuzzer: replays the corpus, then feeds seeded random mutations
// of it for a time or count budget. A failing input is saved as fuzz-crash-<pid> before the
// process dies, so it can be replayed.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Run ignores the return value, so an input counts as failed only when this call raises one of the
// signals that main hooks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A runs value of 0 or more replaces the time limit; seconds is then not looked at.
struct Options {
    double seconds = 60;
    long runs = -1;  // -1: until the time is up
    unsigned seed = 1;
    std::vector<std::filesystem::path> corpus;
};

// Holds a copy of the input being run, so that SaveCurrent, which gets nothing but a signal
// number, can write it out.
std::string g_current;
// Becomes a duplicate of the real stderr once main points descriptor 2 at /dev/null, so the
// failure message is still seen.
int g_stderr = 2;

void SaveCurrent(int signal) {
    char name[64];
    std::snprintf(name, sizeof name, "fuzz-crash-%d", static_cast<int>(getpid()));
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)!write(fd, g_current.data(), g_current.size());
        close(fd);
    }
    const char message[] = "fuzz_tables: input failed, saved as fuzz-crash-<pid>\n";
    (void)!write(g_stderr, message, sizeof message - 1);
    // Restoring the default action before raising again makes the process die of the same signal,
    // so the caller sees a real crash status, and keeps this handler from being entered again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// An option given last, without its value, falls through to the "--" test and is refused; so is an
// unknown option. Everything else is a corpus path, and at least one is required.
bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) options.seconds = std::atof(argv[++i]);
        else if (arg == "--runs" && hasValue) options.runs = std::atol(argv[++i]);
        else if (arg == "--seed" && hasValue) options.seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (arg.rfind("--", 0) == 0) return false;
        else options.corpus.emplace_back(arg);
    }
    return !options.corpus.empty();
}

// A directory adds the regular files directly inside it, without going into subdirectories. A path
// that is not a directory is taken as a file. Each file becomes one input, read as raw bytes.
std::vector<std::string> LoadCorpus(const std::vector<std::filesystem::path>& places) {
    std::vector<std::string> inputs;
    for (const auto& place : places) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(place)) {
            for (const auto& entry : std::filesystem::directory_iterator(place))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.push_back(place);
        }
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return inputs;
}

// Mutations that matter to this format: structure characters, number syntax, splices of seeds.
std::string Mutate(const std::vector<std::string>& corpus, std::mt19937& random) {
    static const std::string kAlphabet = "\t\n\r\"\",.e+-0123456789 aZ";
    std::string text = corpus[random() % corpus.size()];
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int s = 0; s < steps; ++s) {
        // The position may equal the length, which lets the inserting cases append: for "abc" it
        // is 0 to 3. The cases that erase, overwrite or repeat existing text need a real character
        // there, so they check at < text.size() and otherwise do nothing.
        const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 5) {
            case 0: text.insert(at, 1, kAlphabet[random() % kAlphabet.size()]); break;
            case 1:
                if (at < text.size()) text.erase(at, 1 + random() % 4);
                break;
            case 2:
                if (at < text.size()) text[at] = static_cast<char>(random() % 256);
                break;
            case 3: {
                const std::string& other = corpus[random() % corpus.size()];
                // An empty seed has nothing to splice, and random() % 0 must not be reached.
                if (!other.empty()) {
                    const size_t from = random() % other.size();
                    text.insert(at, other, from, 1 + random() % 32);
                }
                break;
            }
            default:
                // Repeats up to 16 characters right where they stand; substr stops at the end of
                // the text.
                if (at < text.size()) text.insert(at, text.substr(at, 1 + random() % 16));
                break;
        }
    }
    return text;
}

void Run(const std::string& input) {
    // The copy must be made before the call, or a failure would save the previous input.
    g_current = input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(g_current.data()), g_current.size());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr, "usage: fuzz_tables [--seconds S] [--runs N] [--seed N] CORPUS...\n");
        return 2;
    }
    const std::vector<std::string> corpus = LoadCorpus(options.corpus);
    // Mutate picks a seed with random() % corpus.size(), so the corpus must not be empty from here
    // on.
    if (corpus.empty()) {
        std::fprintf(stderr, "fuzz_tables: empty corpus\n");
        return 2;
    }
    // The parser logs every rejected table; keep those lines out of the way, but not ours.
    g_stderr = dup(2);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    // Installed only after g_stderr is set and descriptor 2 redirected, so the handler writes to
    // the right place.
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, SaveCurrent);

    std::mt19937 random(options.seed);
    long runs = 0;
    // The seeds are run unchanged first, whatever the budget; the clock starts only after them.
    for (const auto& input : corpus) Run(input), ++runs;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The run limit counts mutations only, so the corpus size is added: 10 seeds with --runs 100
    // stop at 110 inputs, and --runs 0 just replays the corpus.
    while (options.runs >= 0 ? runs < options.runs + static_cast<long>(corpus.size()) : elapsed() < options.seconds)
        Run(Mutate(corpus, random)), ++runs;

    dup2(g_stderr, 2);
    std::fprintf(stdout, "fuzz_tables: %ld inputs in %.1f s, no failures\n", runs, elapsed());
    return 0;
}
