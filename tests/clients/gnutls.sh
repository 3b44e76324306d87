#!/bin/bash
# GnuTLS's p11tool lists the token, and checks a signature of the token with its own RSA.
# shellcheck source=tests/clients/common.sh
source "$(dirname "$0")/common.sh"

export GNUTLS_PIN=$PIN
p11() { p11tool --provider "$MODULE" "$@"; }

initialise_token
generate_key

prints 'token=clients;id=%01;object=signer;type=public$' p11 --list-all pkcs11:token=clients
refuses 'No matching objects' p11 --list-all 'pkcs11:token=clients;type=private'
prints 'Private key \(RSA-2048\)' p11 --login --list-all 'pkcs11:token=clients;type=private'

prints 'Verifying against public key in the token... ok' p11 --login --test-sign 'pkcs11:token=clients;object=signer'
