#!/bin/sh
# The log-in program of the test Telnet server: asks for a user name and a
# password, then runs a tiny command loop that answers "chmod" and "bye".
printf 'Siteloom test host\r\n'
printf 'login: '
read -r user
# Echo goes off before the prompt is shown, so a client that answers at
# once never sees its password echoed.
stty -echo 2>/dev/null
printf 'Password: '
read -r password
stty echo 2>/dev/null
printf '\r\n'
user=$(printf '%s' "$user" | tr -d '\r')
password=$(printf '%s' "$password" | tr -d '\r')
if [ "$user" != "webmaster" ] || [ "$password" != "s3cret" ]; then
    printf 'Login incorrect\r\n'
    exit 1
fi
printf 'Welcome, %s\r\n' "$user"
while printf '%% ' && read -r line; do
    line=$(printf '%s' "$line" | tr -d '\r')
    case "$line" in
        bye) printf 'Goodbye\r\n'; exit 0 ;;
        chmod*) printf 'ok %s\r\n' "$line" ;;
        *) printf 'unknown command\r\n' ;;
    esac
done
