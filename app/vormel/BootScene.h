#pragma once

// The boot scene: the persistent root with GlobalComponent, the main canvas "Canvas" and the
// pop-up canvas "Canvas_High", each with its "SafeArea".
class BootScene {
public:
    static void Build();
    // Build, then every component type the game's templates name: widgets, stage, ads, screens
    // and animation. What the game, the stage on its own, the fixtures and the benchmarks boot.
    static void BuildGame();
    // Makes the game's component types nameable in templates.
    static void RegisterTypes();
};
