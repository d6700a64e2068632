#pragma once

// Certificates for the TLS tests, made when the test program first asks for them, in a folder
// of its own under the temporary folder: a test authority (which a test tells the client to
// trust) and server identities for 127.0.0.1 that are signed by it, signed by an authority no
// one trusts, self-signed, or made for another host name. Keys are P-256, quick to make.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace testsupport {

struct TlsIdentity {
    std::string certificateFile;  // PEM
    std::string keyFile;          // PEM
};

class TestCertificates {
public:
    // Made once per process; the folder goes when the process ends.
    static const TestCertificates& shared() {
        static const TestCertificates instance(std::filesystem::temp_directory_path() /
                                               ("dentist-test-certificates-" + std::to_string(::getpid())));
        return instance;
    }

    std::string authorityFile;     // the test authority's certificate, for the client's trust
    TlsIdentity trusted;           // 127.0.0.1 and localhost, signed by the test authority
    TlsIdentity wrongHost;         // other.invalid, signed by the test authority
    TlsIdentity selfSigned;        // 127.0.0.1, signed by its own key
    TlsIdentity unknownAuthority;  // 127.0.0.1, signed by an authority no one trusts

    ~TestCertificates() {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

private:
    using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
    using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

    explicit TestCertificates(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        Key authorityKey = makeKey();
        Certificate authority = makeCertificate("Dentist Test Authority", authorityKey.get(), nullptr, nullptr, true, "");
        authorityFile = writeCertificate("authority.pem", authority.get());

        Key otherKey = makeKey();
        Certificate other = makeCertificate("Unknown Authority", otherKey.get(), nullptr, nullptr, true, "");

        const std::string local = "IP:127.0.0.1,DNS:localhost";
        trusted = identity("trusted", "127.0.0.1", local, authority.get(), authorityKey.get());
        wrongHost = identity("wrong-host", "other.invalid", "DNS:other.invalid", authority.get(), authorityKey.get());
        selfSigned = identity("self-signed", "127.0.0.1", local, nullptr, nullptr);
        unknownAuthority = identity("unknown-authority", "127.0.0.1", local, other.get(), otherKey.get());
    }

    static Key makeKey() {
        Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
        if (!key)
            throw std::runtime_error("cannot make a test key");
        return key;
    }

    static void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer ? issuer : certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (!extension)
            throw std::runtime_error("cannot make a certificate extension");
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }

    // Signed by `issuer` with `issuerKey`, or by its own key when there is no issuer.
    static Certificate makeCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                                       bool authority, const std::string& altNames) {
        static long serial = 1;
        Certificate certificate(X509_new(), &X509_free);
        X509_set_version(certificate.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7 * 24 * 3600);
        X509_set_pubkey(certificate.get(), key);
        X509_NAME* name = X509_get_subject_name(certificate.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                                   -1, -1, 0);
        X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer) : name);
        addExtension(certificate.get(), issuer, NID_basic_constraints, authority ? "critical,CA:TRUE" : "CA:FALSE");
        addExtension(certificate.get(), issuer, NID_subject_key_identifier, "hash");
        if (authority) {
            addExtension(certificate.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            addExtension(certificate.get(), issuer, NID_key_usage, "critical,digitalSignature");
            addExtension(certificate.get(), issuer, NID_ext_key_usage, "serverAuth");
            addExtension(certificate.get(), issuer, NID_subject_alt_name, altNames);
        }
        if (X509_sign(certificate.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0)
            throw std::runtime_error("cannot sign a test certificate");
        return certificate;
    }

    TlsIdentity identity(const std::string& name, const std::string& commonName, const std::string& altNames,
                         X509* issuer, EVP_PKEY* issuerKey) {
        Key key = makeKey();
        Certificate certificate = makeCertificate(commonName, key.get(), issuer, issuerKey, false, altNames);
        TlsIdentity made;
        made.certificateFile = writeCertificate(name + ".pem", certificate.get());
        made.keyFile = (folder_ / (name + "-key.pem")).string();
        FILE* file = std::fopen(made.keyFile.c_str(), "wb");
        const bool written = file && PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (!file || std::fclose(file) != 0 || !written)
            throw std::runtime_error("cannot write " + made.keyFile);
        return made;
    }

    std::string writeCertificate(const std::string& name, X509* certificate) const {
        const std::string path = (folder_ / name).string();
        FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file && PEM_write_X509(file, certificate) == 1;
        if (!file || std::fclose(file) != 0 || !written)
            throw std::runtime_error("cannot write " + path);
        return path;
    }

    std::filesystem::path folder_;
};

}  // namespace testsupport
