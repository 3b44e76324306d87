#!/bin/bash
# demo.sh FILE: what `./run demo` does after the build. It keeps a simulated token in build/demo and runs sign_file on
# it. The PINs are ULVAR_PIN and ULVAR_SO_PIN; one that is not given is made up and kept beside the token.
# They travel in the environment, since every user of the machine can read a command line.
set -euo pipefail
cd "$(dirname "$0")/.."
umask 077

MODULE=build/release/ulvarorbtoken.so
STAND_IN=build/release/sim
TOKEN=build/demo

fail() {
    echo "$*" >&2
    exit 1
}

# quietly COMMAND...: shows its output only if it fails.
quietly() {
    local output
    output=$("$@" 2>&1) || fail "$output"
}

# check_pin NAME: a PIN that the token would refuse is named here, before anything has been done with it.
check_pin() {
    local -n pin=$1
    local bytes
    [[ -v pin ]] || return 0
    bytes=$(LC_ALL=C && echo ${#pin})
    ((bytes >= 6 && bytes <= 80)) || fail "A PIN has 6 to 80 bytes, and $1 has $bytes."
}

# make_up_pin FILE
make_up_pin() {
    printf '%08d\n' $((SRANDOM % 100000000)) | tee "$1"
}

# The token gets its place only when it is ready, so that a failure here leaves nothing for the next run to trip over.
set_up_token() {
    local -x ULVAR_SIM_DIR=$TOKEN.new SO_PIN USER_PIN
    rm -rf "$ULVAR_SIM_DIR"
    mkdir "$ULVAR_SIM_DIR"
    SO_PIN=${ULVAR_SO_PIN:-$(make_up_pin "$ULVAR_SIM_DIR/so-pin")}
    USER_PIN=${ULVAR_PIN:-$(make_up_pin "$ULVAR_SIM_DIR/pin")}
    quietly pkcs11-tool --module $MODULE --init-token --label demo --so-pin env:SO_PIN
    quietly pkcs11-tool --module $MODULE --init-pin --login --login-type so --so-pin env:SO_PIN --new-pin env:USER_PIN
    mv "$ULVAR_SIM_DIR" $TOKEN
}

# Without the stand-in PC/SC library, what follows would reach a real token.
[[ -f $STAND_IN/libpcsclite.so.1 ]] || fail "Start the demo with ./run demo."
check_pin ULVAR_PIN
check_pin ULVAR_SO_PIN
export LD_LIBRARY_PATH=$STAND_IN ULVAR_SIM_DIR=$TOKEN

if [[ -d $TOKEN ]]; then
    echo "Using the simulated token in $TOKEN (remove that folder to start afresh)."
else
    set_up_token
    echo "Set up a simulated token in $TOKEN."
fi
if [[ -z ${ULVAR_PIN:-} ]]; then
    [[ -f $TOKEN/pin ]] || fail "Its PIN was your own choice: give it again in ULVAR_PIN."
    echo "Its PIN is in $TOKEN/pin."
    ULVAR_PIN=$(<$TOKEN/pin)
fi

echo
ULVAR_PIN=$ULVAR_PIN build/release/examples/sign_file $MODULE "$1"

list=(pkcs11-tool --module "$MODULE" --list-token-slots --list-objects --type pubkey)
echo
echo "The token as pkcs11-tool sees it (it knows DSTU 4145 only as a number):"
"${list[@]}" 2>&1 | sed '/^Using slot/d; s/^/  /'
echo
echo "To list it yourself, in the project's folder:"
echo "  LD_LIBRARY_PATH=$STAND_IN ULVAR_SIM_DIR=$TOKEN ${list[*]}"
