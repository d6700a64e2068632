#pragma once

// The one list of server and network faults the fault-table tests run every request of the game
// against, and the pair of servers a case needs: the faulty one, and a good one for the next
// request (trusted TLS after a TLS case, so the TLS cases test the trust check and not TLS as
// such).

#include "tests/support/FaultServer.h"

#include <ostream>

namespace testsupport {

struct FaultCase {
    const char* name;
    Fault fault;
    Transport transport = Transport::Plain;
    const char* reason = nullptr;  // words the failure's log line must hold; nullptr: any reason
};

inline void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

inline const FaultCase kFaultCases[] = {
    {"Silent", Fault::Silent},
    {"ResetMidBody", Fault::ResetMidBody},
    {"Drip", Fault::Drip},
    {"Endless", Fault::Endless},
    {"WrongType", Fault::WrongType},
    {"NotFound", Fault::NotFound},
    {"ServerError", Fault::ServerError},
    {"RedirectLoop", Fault::RedirectLoop},
    {"RedirectToFile", Fault::RedirectToFile, Transport::Plain, "file"},
    {"RedirectToFtp", Fault::RedirectToFtp, Transport::Plain, "ftp"},
    {"SelfSignedCertificate", Fault::Good, Transport::SelfSigned, "self-signed certificate"},
    {"UnknownAuthority", Fault::Good, Transport::UnknownAuthority, "unable to get local issuer certificate"},
    {"WrongHostName", Fault::Good, Transport::WrongHost, "host name"},
    {"PlainAnswerOnTlsPort", Fault::Good, Transport::PlainOnTlsPort, "wrong version number"},
    {"HttpsToPlainServer", Fault::Good, Transport::HttpsToPlain, "wrong version number"},
    {"TrustedTlsResetMidBody", Fault::ResetMidBody, Transport::Tls},
};

struct FaultServers {
    explicit FaultServers(const FaultCase& c)
        : bad(c.transport), good(c.transport == Transport::Plain ? Transport::Plain : Transport::Tls) {}

    void stop() {
        bad.stop();
        good.stop();
    }

    FaultServer bad;
    FaultServer good;
};

}  // namespace testsupport
