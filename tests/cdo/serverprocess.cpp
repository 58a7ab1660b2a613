// The test servers and child processes of the mail component's tests live in the shared test
// library (tests/support/mail.h, process.h). This file stays only while the SMTP benchmark's
// build still lists it among its sources; it defines nothing.
