/*
 * Ties the subcommands' names, summaries, usage texts and entry functions together in one table.
 * The main program both dispatches from it and prints its help from it, so a row added here is at
 * once runnable and listed.
 */
#include "app/vormel-content/Commands.h"
#include "app/vormel-content/BuildCommand.h"
#include "app/vormel-content/CheckAudioCommand.h"
#include "app/vormel-content/EventsCommand.h"
#include "app/vormel-content/GenCommand.h"
#include "app/vormel-content/ReceiveCommand.h"
#include "app/vormel-content/ServeCommand.h"
#include "app/vormel-content/SyncCommand.h"
#include "app/vormel-content/TablesCommand.h"

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The usage pointers are constants set before any code runs, so they are ready whenever
// that first call comes.
const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {
        {"gen", "draw the demo art and synthesise the loops into the packaged catalogue", GenUsage, RunGen},
        {"check-audio", "measure the generated loops: tuning, loudness, peaks, key, kicks, variety, DC",
         CheckAudioUsage, RunCheckAudio},
        {"build", "encrypt the tables into the packaged and server trees with their manifests", BuildUsage, RunBuild},
        {"serve", "serve a content tree on 127.0.0.1 (byte ranges included) until Ctrl-C", ServeUsage, RunServe},
        {"sync", "run a client's boot against a content server and print what it fetched", SyncUsage, RunSync},
        {"events", "print the analytics outbox of a data folder in order", EventsUsage, RunEvents},
        {"receive", "receive uploaded analytics events on 127.0.0.1 into an SQLite file until Ctrl-C", ReceiveUsage,
         RunReceive},
        {"tables", "print the packaged tables' row counts and the mod lists in display order", TablesUsage, RunTables},
    };
    return commands;
}
