#pragma once
// Registers every page and popup class of the game for reflection, in the order
// the page navigator and the popup stack build them. Called once at start-up,
// before the navigator and the stack are made.
void registerScreenClasses();
