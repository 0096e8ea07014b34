// A Parse Server on PostgreSQL for the forum tests, listening on 127.0.0.1 only.
// Configuration comes from the environment that forum-server.sh sets.
const express = require('express');
const { ParseServer } = require('parse-server');
const FSFilesAdapter = require('@parse/fs-files-adapter');
const path = require('path');

const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set`);
  return v;
};

// Parse Server keeps the process alive on SIGTERM; the stop script expects it to go.
process.on('SIGTERM', () => process.exit(0));

async function main() {
  const port = Number(env('FORUM_PORT'));
  const mount = '/1';
  const serverURL = `http://127.0.0.1:${port}${mount}`;
  const server = new ParseServer({
    databaseURI: env('FORUM_DATABASE_URI'),
    appId: env('FORUM_APP_ID'),
    masterKey: env('FORUM_MASTER_KEY'),
    restAPIKey: env('FORUM_REST_KEY'),
    serverURL,
    publicServerURL: serverURL,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    filesAdapter: new FSFilesAdapter({ filesSubDirectory: 'forum' }),
    allowClientClassCreation: false,
    masterKeyIps: ['127.0.0.1', '::1', '::ffff:127.0.0.1'],
    fileUpload: { enableForPublic: true, enableForAnonymousUser: true, fileExtensions: ['.*'] },
    maxUploadSize: '20mb',
    logLevel: process.env.FORUM_VERBOSE ? 'verbose' : 'error',
    silent: process.env.FORUM_VERBOSE ? false : true,
  });
  await server.start();
  const app = express();
  app.use(mount, server.app);
  app.listen(port, '127.0.0.1', () => console.log(`forum server on ${serverURL}`));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
