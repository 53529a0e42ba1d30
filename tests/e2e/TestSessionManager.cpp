// A small X session manager for the log-off test: it speaks XSMP (libSM's server side) to one
// client and plays a log-off on cue, the way a desktop session does it.
//
//   korvel_test_session_manager --address-file FILE --trigger FILE
//                               [--checkpoint local|global|both] [--save-type
//                               local|global|both|none]
//
// 1. Listens on local ICE sockets and writes their address list to the address file; a client
//    started with SESSION_MANAGER set to it connects (Qt does so at start-up).
// 2. Registers the client and, as XSMP asks for a new client, sends it a checkpoint: SaveYourself
//    of the checkpoint's type (local unless told), no shutdown, no interaction. Waits for its
//    SaveYourselfDone.
// 3. Once the trigger file exists: the log-off. SaveYourself with shutdown, the given save type
//    (both unless told), interaction allowed; a client that asks to interact is let (as a real
//    session manager would: it may show a box now) and that is reported. After SaveYourselfDone
//    it sends Die. With save type "none" it sends Die at once, as a session manager does that
//    ends the session without saving it.
// 4. Waits for the client to drop the connection, and ends.
//
// Every step is printed on standard output, one line each. Exit code 0: the client finished
// saving without asking to interact or to cancel, and left after Die within the time limit.
// 1: it asked to interact or cancelled. 2: it was too slow or the session manager failed.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Stage { Registering, Checkpoint, WaitingForCue, LoggingOff, Dying, Gone };

struct Session {
    Stage stage = Stage::Registering;
    SmsConn client = nullptr;
    IceConn ice = nullptr;
    int checkpointSaveType = SmSaveLocal;
    int logoffSaveType = SmSaveBoth; // -1: no SaveYourself, Die at once
    bool askedToInteract = false;
    bool cancelled = false;
    bool savedOk = false;
};

Session session;

const char* saveTypeName(int type) {
    switch (type) {
    case SmSaveLocal:
        return "local";
    case SmSaveGlobal:
        return "global";
    case SmSaveBoth:
        return "both";
    default:
        return "none";
    }
}

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    char* id = SmsGenerateClientID(conn);
    std::string fallback = "1korvel-test-" + std::to_string(getpid());
    SmsRegisterClientReply(conn, id != nullptr ? id : fallback.data());
    std::free(id);
    std::free(previousId);
    say("registered");
    // A new client gets a checkpoint at once, so that the session knows how to restart it.
    session.stage = Stage::Checkpoint;
    SmsSaveYourself(conn, session.checkpointSaveType, False, SmInteractStyleNone, False);
    std::printf("checkpoint: SaveYourself %s, no shutdown\n",
                saveTypeName(session.checkpointSaveType));
    std::fflush(stdout);
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int dialogType) {
    session.askedToInteract = true;
    say(dialogType == SmDialogError ? "interact-request: error dialog"
                                    : "interact-request: normal dialog");
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool cancelShutdown) {
    if (cancelShutdown)
        session.cancelled = true;
    say(cancelShutdown ? "interact-done: cancel the log-off" : "interact-done");
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
    if (session.stage == Stage::Checkpoint) {
        say(success ? "checkpoint done" : "checkpoint done: failed");
        SmsSaveComplete(conn);
        session.stage = Stage::WaitingForCue;
        return;
    }
    if (session.stage != Stage::LoggingOff)
        return;
    session.savedOk = success;
    say(success ? "save-yourself-done: success" : "save-yourself-done: failure");
    if (session.cancelled) {
        SmsShutdownCancelled(conn);
        say("shutdown cancelled");
        session.stage = Stage::Gone;
        return;
    }
    session.stage = Stage::Dying;
    SmsDie(conn);
    say("die");
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    say("client closed its connection");
    SmsCleanUp(conn);
    session.client = nullptr;
    session.stage = Stage::Gone;
}

void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char** reason) {
    if (session.client != nullptr) {
        const char text[] = "this session manager takes one client";
        *reason = static_cast<char*>(std::malloc(sizeof text));
        std::memcpy(*reason, text, sizeof text);
        return 0;
    }
    session.client = conn;
    *mask = 0;
    cb->register_client = {registerClient, nullptr};
    cb->interact_request = {interactRequest, nullptr};
    cb->interact_done = {interactDone, nullptr};
    cb->save_yourself_request = {saveYourselfRequest, nullptr};
    cb->save_yourself_phase2_request = {saveYourselfPhase2Request, nullptr};
    cb->save_yourself_done = {saveYourselfDone, nullptr};
    cb->close_connection = {closeConnection, nullptr};
    cb->set_properties = {setProperties, nullptr};
    cb->delete_properties = {deleteProperties, nullptr};
    cb->get_properties = {getProperties, nullptr};
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

// Only this machine's own programs connect; no cookies are handed out.
Bool anyLocalHost(char*) {
    return True;
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

int saveType(const std::string& name) {
    if (name == "local")
        return SmSaveLocal;
    if (name == "global")
        return SmSaveGlobal;
    if (name == "both")
        return SmSaveBoth;
    return -1;
}

int usage() {
    std::fprintf(stderr, "usage: korvel_test_session_manager --address-file FILE --trigger FILE "
                         "[--checkpoint local|global|both] [--save-type local|global|both|none]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string addressFile;
    std::string trigger;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--address-file")
            addressFile = value;
        else if (option == "--trigger")
            trigger = value;
        else if (option == "--checkpoint" && saveType(value) >= 0)
            session.checkpointSaveType = saveType(value);
        else if (option == "--save-type" && (saveType(value) >= 0 || value == "none"))
            session.logoffSaveType = saveType(value);
        else
            return usage();
    }
    if (addressFile.empty() || trigger.empty())
        return usage();

    char error[256] = {};
    if (!SmsInitialize("Korvel", "test", newClient, nullptr, anyLocalHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 2;
    }
    int listenCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 2;
    }
    // Clients are told only the local sockets.
    std::string addresses;
    std::vector<pollfd> listening;
    for (int i = 0; i < listenCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], anyLocalHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0) {
            addresses += (addresses.empty() ? "" : ",") + std::string(id);
            listening.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        }
        std::free(id);
    }
    if (addresses.empty()) {
        std::fprintf(stderr, "no local ICE socket\n");
        return 2;
    }
    {
        const std::string partial = addressFile + ".part";
        std::FILE* out = std::fopen(partial.c_str(), "w");
        if (out == nullptr || std::fprintf(out, "%s\n", addresses.c_str()) < 0 ||
            std::fclose(out) != 0 || std::rename(partial.c_str(), addressFile.c_str()) != 0) {
            std::perror("address file");
            return 2;
        }
    }

    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (session.stage != Stage::Gone) {
        if (Clock::now() > deadline) {
            std::printf("timed out\n");
            return 2;
        }
        if (session.stage == Stage::WaitingForCue && exists(trigger)) {
            // From here the client has ten seconds to save, die and leave.
            deadline = Clock::now() + std::chrono::seconds(10);
            if (session.logoffSaveType < 0) {
                session.savedOk = true;
                session.stage = Stage::Dying;
                SmsDie(session.client);
                say("log-off without saving the session: die");
            } else {
                session.stage = Stage::LoggingOff;
                std::printf("log-off: SaveYourself %s, shutdown, interaction allowed\n",
                            saveTypeName(session.logoffSaveType));
                std::fflush(stdout);
                SmsSaveYourself(session.client, session.logoffSaveType, True, SmInteractStyleAny,
                                False);
            }
        }
        std::vector<pollfd> fds = listening;
        if (session.ice != nullptr)
            fds.push_back({IceConnectionNumber(session.ice), POLLIN, 0});
        if (poll(fds.data(), fds.size(), 100) < 0)
            continue;
        for (std::size_t i = 0; i < listening.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            for (int l = 0; l < listenCount; ++l) {
                if (IceGetListenConnectionNumber(listeners[l]) != fds[i].fd)
                    continue;
                IceAcceptStatus accepted;
                IceConn conn = IceAcceptConnection(listeners[l], &accepted);
                if (conn == nullptr || accepted != IceAcceptSuccess)
                    continue;
                // Finish the connection set-up before taking messages.
                IceConnectStatus status;
                while ((status = IceConnectionStatus(conn)) == IceConnectPending)
                    IceProcessMessages(conn, nullptr, nullptr);
                if (status == IceConnectAccepted && session.ice == nullptr)
                    session.ice = conn;
                else
                    IceCloseConnection(conn);
            }
        }
        if (session.ice != nullptr && (fds.back().revents & (POLLIN | POLLHUP | POLLERR))) {
            if (IceProcessMessages(session.ice, nullptr, nullptr) == IceProcessMessagesIOError) {
                if (session.stage != Stage::Gone)
                    say("client connection lost");
                if (session.client != nullptr)
                    SmsCleanUp(session.client);
                session.client = nullptr;
                IceSetShutdownNegotiation(session.ice, False);
                IceCloseConnection(session.ice);
                session.ice = nullptr;
                if (session.stage == Stage::Dying)
                    session.stage = Stage::Gone;
                else if (session.stage != Stage::Gone)
                    return 2;
            }
        }
    }
    IceFreeListenObjs(listenCount, listeners);
    if (session.askedToInteract || session.cancelled || !session.savedOk)
        return 1;
    return 0;
}
