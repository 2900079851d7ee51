#include "app/vormel-content/Commands.h"
#include "app/vormel-content/EventsCommand.h"
#include "app/vormel-content/TablesCommand.h"

const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {
        {"events", "print the analytics outbox of a data folder in order", RunEvents},
        {"tables", "print the packaged tables' row counts and the mod lists in display order", RunTables},
    };
    return commands;
}
