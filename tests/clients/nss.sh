#!/bin/bash
# NSS, the library under Firefox and Thunderbird, adds the module and signs requests that OpenSSL checks.
# shellcheck source=tests/clients/common.sh
source "$(dirname "$0")/common.sh"

echo 'MozillaNSSCompatibility=true' >ulvarorbtoken.cfg
echo "$PIN" >pin
on_token() { certutil -d sql:. -h clients -f pin "$@"; }

initialise_token
generate_key

certutil -d sql:. -N --empty-password
modutil -dbdir sql:. -force -add UlvarKey -libfile "$MODULE"
prints 'token: clients$' modutil -dbdir sql:. -list
prints 'rsa +01 +signer$' on_token -K

on_token -R -k 01 -s CN=signer -o request.der
prints 'verify OK' openssl req -inform DER -in request.der -noout -verify
openssl req -inform DER -in request.der -noout -pubkey | cmp - public.pem

# NSS has its own templates for a new key, and sets its ID afterwards.
seq 100 >noise
on_token -R -k rsa -g 2048 -z noise -s CN=new -o request.der
prints 'verify OK' openssl req -inform DER -in request.der -noout -verify
prints '^< 1> rsa ' on_token -K
