#pragma once
// The session manager's request to save (XSMP's SaveYourself), which Qt hands to the program as
// commitDataRequest and saveStateRequest from inside it, comes before the desktop session ends (a
// logout, a shutdown) and for a checkpoint of a session that goes on alike; only the request's own
// shutdown flag tells them apart, and Qt keeps it to itself. So the program takes it as the
// request reaches Qt: Qt's session plugin opens its connection to the session manager through the
// program's own SmcOpenConnection (exported from the program for the plugin, which is loaded
// later), which hands it on to libSM's with Qt's handler of the request wrapped. Where the program
// is not in an X session (no session manager, another window system), no request comes.

namespace ty {

// True while the request being handled is one before the session's end; false in one for a
// checkpoint, in the second phase of a request (not the request's own call), and outside any.
bool gbSession_Ends_at_Save();

} // namespace ty
