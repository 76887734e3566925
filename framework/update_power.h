#pragma once
// Recomputes Const::power from the generals table and the save record's owned
// generals: each table row counts once; owned IDs the table lacks add nothing.
// (Not a member of Const: the global context reaches no table.)
void updatePower();
