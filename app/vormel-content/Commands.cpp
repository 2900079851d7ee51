/*
 * Ties each subcommand's name to its help summary and the function that runs it, in one table that
 * callers can search or list. Adding a subcommand takes its header above and a row here.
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

const std::vector<Command>& AllCommands() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each row follows the member order of Command: name, summary, run.
    static const std::vector<Command> commands = {
        {"gen", "draw the demo art and synthesise the loops into the packaged catalogue", RunGen},
        {"check-audio", "measure the generated loops: tuning, loudness, peaks, key, kicks, variety, DC", RunCheckAudio},
        {"build", "encrypt the tables into the packaged and server trees with their manifests", RunBuild},
        {"serve", "serve a content tree on 127.0.0.1 (byte ranges included) until Ctrl-C", RunServe},
        {"sync", "run a client's boot against a content server and print what it fetched", RunSync},
        {"events", "print the analytics outbox of a data folder in order", RunEvents},
        {"receive", "receive uploaded analytics events on 127.0.0.1 into an SQLite file until Ctrl-C", RunReceive},
        {"tables", "print the packaged tables' row counts and the mod lists in display order", RunTables},
    };
    return commands;
}
