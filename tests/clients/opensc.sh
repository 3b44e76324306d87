#!/bin/bash
# OpenSC's pkcs11-tool takes a token from blank to everyday use. OpenSSL and a known answer check the results.
# shellcheck source=tests/clients/common.sh
source "$(dirname "$0")/common.sh"

prints 'uninitialized' tool --list-slots
initialise_token
prints 'token label +: clients$' tool --list-slots

as_user --change-pin --new-pin changed-pin
refuses CKR_PIN_INCORRECT as_user --list-objects
PIN=changed-pin

generate_key
prints '2048 bit' openssl pkey -pubin -in public.pem -noout -text

# pkcs11-tool signs a short file in one call, and a long one in parts.
echo 'a short message' >short
seq 5000 >long
for message in short long; do
    as_user --sign --mechanism SHA256-RSA-PKCS --id 01 --input-file $message --output-file signature
    openssl dgst -sha256 -verify public.pem -signature signature $message
done

openssl pkeyutl -encrypt -pubin -inkey public.pem -in short -out encrypted
as_user --decrypt --mechanism RSA-PKCS --id 01 --input-file encrypted --output-file decrypted
cmp short decrypted

openssl req -x509 -newkey rsa:2048 -noenc -keyout other.key -subj /CN=other -outform DER -out certificate.der
as_user --write-object certificate.der --type cert --id 02 --label other
tool --read-object --type cert --id 02 --output-file read.der
cmp certificate.der read.der
as_user --delete-object --type cert --id 02
refuses 'object not found' tool --read-object --type cert --id 02

CKM_GOST34311=0x80420021
printf abc >abc
tool --hash --mechanism $CKM_GOST34311 --input-file abc --output-file digest
[[ $(od -An -v -tx1 digest | tr -d ' \n') == "$(known_answer hash '1 0+ 616263 ')" ]]
