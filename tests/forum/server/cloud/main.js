// The story list the game asks for: every posted story, newest first, with the fields the
// client reads.
Parse.Cloud.define('queryqorstory', async () => {
  const query = new Parse.Query('QORStory');
  query.descending('createdAt');
  query.limit(100);
  const stories = await query.find({ useMasterKey: true });
  return stories.map((s) => {
    const file = s.get('storycontent');
    return {
      createdAt: s.createdAt.toISOString(),
      storydescription: s.get('storydescription') || '',
      storycontent: file ? { name: file.name(), url: file.url() } : null,
    };
  });
});
