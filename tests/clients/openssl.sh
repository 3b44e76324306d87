#!/bin/bash
# OpenSSL's pkcs11 engine signs a certificate with a key named by its URI. OpenSSL without the engine checks it.
# shellcheck source=tests/clients/common.sh
source "$(dirname "$0")/common.sh"

initialise_token
generate_key

PKCS11_MODULE_PATH=$MODULE openssl req -new -x509 -subj /CN=signer -out certificate.pem \
    -engine pkcs11 -keyform engine -key 'pkcs11:token=clients;object=signer;type=private' -passin "pass:$PIN"

# Without -check_ss_sig, the signature of a trusted certificate is not looked at.
openssl verify -check_ss_sig -CAfile certificate.pem certificate.pem
openssl x509 -in certificate.pem -noout -pubkey | cmp - public.pem
