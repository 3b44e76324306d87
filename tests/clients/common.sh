# shellcheck shell=bash
# What every story starts from: an empty folder, its own copy of the module, and a blank simulated token.
# A story's arguments are the build folder and, when it runs under with_pcscd, the word "pcscd".
set -Eeuo pipefail
trap 'echo "failed at ${BASH_SOURCE[0]}:$LINENO: $BASH_COMMAND" >&2' ERR
exec </dev/null # a client that asks for a PIN must fail, not wait

SOURCE=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
BUILD=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
export HOME=$WORK LC_ALL=C

cp "$BUILD/ulvarorbtoken.so" .
MODULE=$WORK/ulvarorbtoken.so
SO_PIN=officer-pin
PIN=user-pin

# Either way, a real token that happens to be plugged in is out of reach.
if [[ ${2:-} == pcscd ]]; then
    [[ -S $PCSCLITE_CSOCK_NAME ]]
else
    cp "$BUILD/sim/libpcsclite.so.1" .
    export LD_LIBRARY_PATH=$WORK ULVAR_SIM_DIR=$WORK/token
fi

fail() {
    echo "$*" >&2
    exit 1
}

# prints PATTERN COMMAND...: the command succeeds, and a line of its output matches.
prints() {
    local output
    if ! output=$("${@:2}" 2>&1) || ! grep -qE -- "$1" <<<"$output"; then
        fail "expected success and '$1' from ${*:2}, got: $output"
    fi
}

# refuses PATTERN COMMAND...: the command fails, and a line of its output matches.
refuses() {
    local output
    if output=$("${@:2}" 2>&1) || ! grep -qE -- "$1" <<<"$output"; then
        fail "expected failure and '$1' from ${*:2}, got: $output"
    fi
}

# known_answer SECTION PREFIX: the last field of that section's line which begins so.
known_answer() {
    awk -v section="[$1]" -v prefix="$2" '/^\[/ { inside = $1 == section } inside && $0 ~ "^" prefix { print $NF }' \
        "$SOURCE/tests/data/known-answers.txt"
}

tool() { pkcs11-tool --module "$MODULE" "$@"; }
as_user() { tool --login --pin "$PIN" "$@"; }

initialise_token() {
    tool --init-token --label clients --so-pin "$SO_PIN"
    tool --init-pin --login --login-type so --so-pin "$SO_PIN" --new-pin "$PIN"
}

# An RSA-2048 pair with the label "signer" and the ID 01; its public half goes to public.pem.
generate_key() {
    as_user --keypairgen --key-type rsa:2048 --label signer --id 01
    tool --read-object --type pubkey --id 01 --output-file public.der
    openssl pkey -pubin -inform DER -in public.der -out public.pem
}
