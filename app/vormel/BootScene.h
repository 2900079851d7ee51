#pragma once

// The boot scene: the persistent root with GlobalComponent, the main canvas "Canvas" and the
// pop-up canvas "Canvas_High", each with its "SafeArea".
class BootScene {
public:
    static void Build();
    // Makes the game's component types nameable in templates.
    static void RegisterTypes();
};
