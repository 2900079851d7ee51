#pragma once

// Makes the game's widget components nameable in templates.
class GameUiTypes {
public:
    static void Register();
};
