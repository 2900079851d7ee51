#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/resources/ResState.h"

// Runs what a client does at boot against a deployment, headless: the native resource manager's
// initialisation with the remote check, reading every table, the background update, then frames
// until the request queue is idle. Reports where each table file's copy now lives.
class ClientSync {
public:
    struct Options {
        std::filesystem::path streaming;  // the packaged tree
        std::filesystem::path dataDir;    // the client's persistent data folder
        std::string server;               // the content server's base address
        double timeoutSeconds = 300;
    };

    struct File {
        std::string name;
        ResState state = ResState_Error;
        bool needupdate = false;
        bool marked = false;      // the remote check found it new or changed
        bool downloaded = false;  // marked, and now a good cache copy
        bool loaded = false;      // read and decrypted during this run
        int size = 0;
    };

    struct Report {
        bool finished = false;  // the queue went idle before the time-out
        std::string remoteError;
        std::vector<std::string> failedGroups;  // listed by the server, but their list did not arrive
        int serverVersion = 0;
        std::string group;
        int listVersion = 0;
        std::vector<File> files;
        // The server's version list named the group: an error page answered with 200 names none.
        bool listed = true;

        // The server answered with every list, the queue went idle, and every file has a current,
        // readable copy.
        bool ok() const;
        // What made ok() false, one line each.
        std::vector<std::string> Failures() const;
    };

    // Once per process: the resource manager is a process-wide single instance.
    static Report Run(const Options& options);
    static void Print(const Report& report, std::ostream& out);
};
