#pragma once

// How the long-running commands (serve, receive) end: at Ctrl-C or SIGTERM, or after a set time.
class StopSignal {
public:
    // Catches SIGINT and SIGTERM from now on.
    static void Install();
    // Returns once a signal came or `seconds` have passed; 0 waits for a signal only.
    static void Wait(double seconds);
};
