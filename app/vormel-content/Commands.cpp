#include "app/vormel-content/Commands.h"
#include "app/vormel-content/EventsCommand.h"

const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {
        {"events", "print the analytics outbox of a data folder in order", RunEvents},
    };
    return commands;
}
